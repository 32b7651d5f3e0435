/*
 * Opens or creates a folder's master key and derives a separate subkey from it for each purpose.
 * Sealing, unsealing and keyed hashing derive their subkey on each call and wipe it afterwards, so
 * only the master key stays in the ring. The free functions at the end make random tokens and ids
 * and need no key ring.
 */
#include "platform/auth/crypto/KeyRing.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace platform::auth {
namespace {

// Eight characters plus the terminator. The context enters each derivation, so changing it changes
// all subkeys and makes existing sealed data and indexes unusable.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "gameauth";

bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        // A write may take fewer bytes than asked, so the loop continues from where it stopped; an
        // error or no progress gives up.
        if (w <= 0) return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

// Reads the key file, or makes it: written to a private temporary file first and
// linked into place, so a concurrent opener never sees a half-written key.
Result<std::array<unsigned char, 32>> LoadOrCreateKey(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string path = folder + "/auth.key";
    std::array<unsigned char, 32> key{};
    // Two rounds are enough for a race: the first finds no file, makes a key and loses the link to
    // another opener, and the second reads the winner's key.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            in.read(reinterpret_cast<char*>(key.data()), key.size());
            if (in.gcount() == std::streamsize(key.size())) return key;
            // A short file is an error, not a reason to make a new key, which could not open
            // anything sealed with the old one.
            return Error{ErrorCode::Internal, "key file is damaged"};
        }
        randombytes_buf(key.data(), key.size());
        // Process id and random number keep concurrent creators off each other's temporary file.
        std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random());
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return Error{ErrorCode::Internal, "cannot write the key file"};
        bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) {
            ::unlink(tmp.c_str());
            return Error{ErrorCode::Internal, "cannot write the key file"};
        }
        // Unlike a rename, link fails when the name already exists, so a key that is in place is
        // never overwritten.
        int linked = ::link(tmp.c_str(), path.c_str());
        ::unlink(tmp.c_str());
        if (linked == 0) return key;
        // Someone else created it first: read theirs.
    }
    return Error{ErrorCode::Internal, "cannot create the key file"};
}

} // namespace

void InitCrypto() {
    // sodium_init returns 0 the first time and 1 when already done; only a negative value is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("the crypto library failed to initialise");
}

Result<KeyRing> KeyRing::Open(const std::string& folder) {
    InitCrypto();
    auto key = LoadOrCreateKey(folder);
    if (!key) return key.error();
    KeyRing ring;
    ring.master_ = key.value();
    return ring;
}

KeyRing::Key KeyRing::Subkey(KeyPurpose purpose) const {
    Key sub{};
    // The purpose's number is the subkey id, so renumbering the enum would orphan the data stored
    // under the old numbers.
    crypto_kdf_derive_from_key(sub.data(), sub.size(), std::uint64_t(purpose), kKdfContext, master_.data());
    return sub;
}

std::string KeyRing::Seed(KeyPurpose purpose) const {
    Key key = Subkey(purpose);
    std::string out(reinterpret_cast<const char*>(key.data()), key.size());
    sodium_memzero(key.data(), key.size());
    return out;
}

std::string KeyRing::Seal(std::string_view plain, KeyPurpose purpose) const {
    Key key = Subkey(purpose);
    // Layout: 24-byte nonce, 16-byte authentication tag, then as many bytes as the plain text. 100
    // bytes of text seal to 140.
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce each time, stored in front because opening needs it; equal texts therefore
    // seal to different bytes.
    randombytes_buf(p, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(p + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), p, key.data());
    sodium_memzero(key.data(), key.size());
    return out;
}

std::optional<std::string> KeyRing::Unseal(std::string_view sealed, KeyPurpose purpose) const {
    // Keeps the subtractions below from wrapping around. Exactly 40 bytes is allowed and stands
    // for an empty text.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    Key key = Subkey(purpose);
    auto* p = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string out(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), p + crypto_secretbox_NONCEBYTES,
                                        sealed.size() - crypto_secretbox_NONCEBYTES, p, key.data());
    sodium_memzero(key.data(), key.size());
    // The tag does not match if a byte was altered, or if another folder's key or another purpose
    // was used.
    if (rc != 0) return std::nullopt;
    return out;
}

std::string KeyRing::Index(std::string_view value, KeyPurpose purpose) const {
    Key key = Subkey(purpose);
    std::string out(32, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                       reinterpret_cast<const unsigned char*>(value.data()), value.size(), key.data(), key.size());
    sodium_memzero(key.data(), key.size());
    return out;
}

std::string RandomToken() {
    InitCrypto();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // The length macro counts the terminating zero, so this is 44 bytes for 43 characters.
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

std::string RandomUid() {
    InitCrypto();
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string uid(28, ' ');
    // The minus one leaves out the string's terminating zero, giving 62 choices, and
    // randombytes_uniform draws them without modulo bias.
    for (auto& c : uid) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return uid;
}

std::string TokenHash(std::string_view token) {
    InitCrypto();
    std::string out(32, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    return out;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so a byte above 127 does not become a negative index. 0xAF gives 10 and 15, hence
    // "af".
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

} // namespace platform::auth
