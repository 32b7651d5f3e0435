/*
 * Takes text through ParseJson into a node and back through WriteJson, then does it once more with
 * the result, so a case passes only if the written form is exact and stays the same when it is
 * read again. The second test hands the parser text it must refuse and checks which error code
 * comes back, telling malformed text and forbidden keys from input that is merely too large.
 */
#include <gtest/gtest.h>

#include "platform/clouddb/json/JsonNode.h"

using namespace platform;
using namespace platform::clouddb;

TEST(JsonNode, KeepsJsonAsWritten) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"a":[],"b":{},"c":[[],[{}]]})", R"({"a":[],"b":{},"c":[[],[{}]]})"},
        {R"({"z":1,"a":2,"m":3})", R"({"z":1,"a":2,"m":3})"}, // written order, not sorted
        {R"([0.1, 2.50, 1e-7, 1E+3, -0.0, 3.4028235e+38, 1.17549435e-38])",
         R"([0.1,2.50,1e-7,1E+3,-0.0,3.4028235e+38,1.17549435e-38])"},
        {"[9223372036854775807,-9223372036854775808,18446744073709551615,123456789012345678901234567890]",
         "[9223372036854775807,-9223372036854775808,18446744073709551615,123456789012345678901234567890]"},
        {R"({"s":"line\nbreak \"quoted\" \u00e9 \u0001 / \\"})", "{\"s\":\"line\\nbreak \\\"quoted\\\" \xC3\xA9 \\u0001 / \\\\\"}"},
        {" { \"x\" : { \"y\" : null , \"t\" : true , \"f\" : false } } ", R"({"x":{"y":null,"t":true,"f":false}})"},
        {"\"just text\"", "\"just text\""},
        {"42", "42"},
    };
    for (auto& c : cases) {
        auto node = ParseJson(c.in);
        ASSERT_TRUE(node.ok()) << c.in << ": " << node.error().ToString();
        EXPECT_EQ(WriteJson(node.value()), c.out);
        auto again = ParseJson(WriteJson(node.value()));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(WriteJson(again.value()), c.out) << "not stable when read back";
    }
}

TEST(JsonNode, RefusesWhatIsNotWellFormedOrBreaksTheRules) {
    // Forty arrays deep but only 80 bytes long, so of the limits passed below only the depth of 32
    // can refuse it; the string of 2000 letters breaks the 1000 instead.
    std::string deep(40, '[');
    deep += std::string(40, ']');
    struct Case {
        std::string in;
        ErrorCode code;
    } cases[] = {
        {"", ErrorCode::InvalidArgument},
        {"{", ErrorCode::InvalidArgument},
        {"[1,]", ErrorCode::InvalidArgument},
        {"{\"a\":1} x", ErrorCode::InvalidArgument},
        {"{\"a\":1}{}", ErrorCode::InvalidArgument},
        {"NaN", ErrorCode::InvalidArgument},
        {"1e999", ErrorCode::InvalidArgument},
        {"{'a':1}", ErrorCode::InvalidArgument},
        {"\"\xFF\"", ErrorCode::InvalidArgument},
        {R"({"a/b":1})", ErrorCode::InvalidArgument},
        {R"({"a.b":1})", ErrorCode::InvalidArgument},
        {R"({"$x":1})", ErrorCode::InvalidArgument},
        {R"({"":1})", ErrorCode::InvalidArgument},
        {R"({"a":{"b[0]":1}})", ErrorCode::InvalidArgument},
        {R"({"a":1,"a":2})", ErrorCode::InvalidArgument},
        {deep, ErrorCode::TooLarge},
        {"\"" + std::string(2000, 'x') + "\"", ErrorCode::TooLarge},
    };
    for (auto& c : cases) {
        auto node = ParseJson(c.in, JsonLimits{1000, 32});
        ASSERT_FALSE(node.ok()) << c.in;
        EXPECT_EQ(node.error().code, c.code) << c.in;
    }
}
