#pragma once
// Coefficient sets of the tyre force model: lateral `a` (15 values), longitudinal
// `b` (11) and aligning `c` (18) for each tyre kind. A kind without an aligning set
// leaves the wheel's own.
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

struct TireParameters {
    using Lateral = std::array<float, 15>;
    using Longitudinal = std::array<float, 11>;
    using Aligning = std::array<float, 18>;

    // The set every wheel starts with.
    static const Lateral aDefault;
    static const Longitudinal bDefault;
    static const Aligning cDefault;

    static const Lateral aCompetitionFront, aCompetitionRear, aSupersportFront, aSupersportRear, aSportFront,
        aSportRear, aTouringFront, aTouringRear, aOffroadFront, aOffroadRear, aTruckFront, aTruckRear;
    static const Longitudinal bCompetitionFront, bCompetitionRear, bSupersportFront, bSupersportRear, bSportFront,
        bSportRear, bTouringFront, bTouringRear, bOffroadFront, bOffroadRear, bTruckFront, bTruckRear;
    static const Aligning cCompetitionFront, cCompetitionRear;

    struct Set {
        const Lateral* a;
        const Longitudinal* b;
        const Aligning* c;  // null: the kind has no aligning set
    };
    // The set of a tyre kind by its name ("sport_front", ...); false for other names.
    static bool Find(std::string_view tiresName, Set& out);
    // The built-in set (of any kind, or the default) with exactly these values, or null.
    static const Lateral* BuiltIn(const Lateral& values);
    static const Longitudinal* BuiltIn(const Longitudinal& values);
};

// A wheel's coefficient set, read through a pointer: the values of a built-in set
// are that set itself, which every wheel with that tyre kind shares (with many
// cars the tyre model reads the same few lines); other values get a copy of their
// own, shared only with copies of this one.
template <size_t N> class TireCoefficients {
public:
    using Values = std::array<float, N>;
    TireCoefficients(const Values& values) { *this = values; }
    TireCoefficients& operator=(const Values& values) {
        if (const Values* builtIn = TireParameters::BuiltIn(values))
            values_ = std::shared_ptr<const Values>(std::shared_ptr<const Values>(), builtIn);  // not owned
        else
            values_ = std::make_shared<const Values>(values);
        return *this;
    }
    float operator[](size_t i) const { return (*values_)[i]; }
    const Values& values() const { return *values_; }
    bool operator==(const Values& values) const { return *values_ == values; }

private:
    std::shared_ptr<const Values> values_;
};
