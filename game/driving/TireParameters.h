#pragma once
// Coefficient sets of the tyre force model: lateral `a` (15 values), longitudinal
// `b` (11) and aligning `c` (18) for each tyre kind. A kind without an aligning set
// leaves the wheel's own.
#include <array>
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
};
