/*
 * Holds the numbers of the tyre coefficient sets and two ways to look them up. Find goes from a
 * tyre kind's name to pointers to its sets, while BuiltIn goes from plain values back to the
 * shared set that holds them, which lets TireCoefficients point at that set instead of keeping a
 * copy. The sets are constants that live as long as the program, so the pointers handed out stay
 * valid and need no owner. A new kind with values of its own needs its definitions here, a row in
 * Find's table and an entry in each BuiltIn list.
 */
#include "game/driving/TireParameters.h"

#include <utility>

// Lateral sets a0..a14.
const TireParameters::Lateral TireParameters::aDefault{1.5f, -40, 1600, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                       -0.0013f, -0.06f, -8.5f, -0.29f, 17.8f, -2.4f};
const TireParameters::Lateral TireParameters::aCompetitionFront{1.5f, 0, 1600, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                                -0.0013f, -0.15f, -8.5f, -0.29f, 17.8f, -2.4f};
const TireParameters::Lateral TireParameters::aCompetitionRear{1.5f, 0, 1800, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                               -0.0013f, -0.06f, -8.5f, -0.29f, 17.8f, -2.4f};
// Same as the competition front set except for a1, -20 instead of 0; the rear sets of the two
// kinds likewise differ only in a1.
const TireParameters::Lateral TireParameters::aSupersportFront{1.5f, -20, 1600, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                               -0.0013f, -0.15f, -8.5f, -0.29f, 17.8f, -2.4f};
const TireParameters::Lateral TireParameters::aSupersportRear{1.5f, -27, 1800, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                              -0.0013f, -0.06f, -8.5f, -0.29f, 17.8f, -2.4f};
// The zeros at a5, a8 and a11 to a14 are particular to this set; the other lateral sets have
// values there.
const TireParameters::Lateral TireParameters::aSportFront{1.4f, 0, 1800, 2600, 8.726f, 0, -0.359f, 1, 0,
                                                          -0.00611f, -0.0322f, 0, 0, 0, 0};
// A copy of the front values, so an edit of the front set changes both axles. The source must stay
// defined above its copy, since objects in one file are initialised in order of definition. A rear
// set given values of its own must also join the list in BuiltIn, or wheels using it would each
// make a private copy.
const TireParameters::Lateral TireParameters::aSportRear = TireParameters::aSportFront;
const TireParameters::Lateral TireParameters::aTouringFront{1.55f, -27, 1750, 1900, 7.2f, 0.014f, -0.24f, 1, -0.03f,
                                                            -0.0013f, -0.15f, -8.5f, -0.29f, 17.8f, -2.4f};
const TireParameters::Lateral TireParameters::aTouringRear = TireParameters::aTouringFront;
const TireParameters::Lateral TireParameters::aOffroadFront{1.4f, 0, 1800, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                            -0.0013f, -0.06f, -8.5f, -0.29f, 17.8f, -2.4f};
const TireParameters::Lateral TireParameters::aOffroadRear = TireParameters::aOffroadFront;
// Differs from the off-road set only in a2, 2000 against 1800; the longitudinal sets of these two
// kinds differ only in b2, 2300 against 1700.
const TireParameters::Lateral TireParameters::aTruckFront{1.4f, 0, 2000, 2600, 8.7f, 0.014f, -0.24f, 1, -0.03f,
                                                          -0.0013f, -0.06f, -8.5f, -0.29f, 17.8f, -2.4f};
const TireParameters::Lateral TireParameters::aTruckRear = TireParameters::aTruckFront;

// Longitudinal sets b0..b10.
const TireParameters::Longitudinal TireParameters::bDefault{1.5f, -80, 1950, 23.3f, 390, 0.05f,
                                                            0, 0.055f, -0.024f, 0.014f, 0.26f};
const TireParameters::Longitudinal TireParameters::bCompetitionFront{1.5f, -10, 1950, 23.3f, 390, 0.05f,
                                                                     0, 0.055f, -0.024f, 0.014f, 0.26f};
// Against the front set, b1, b2, b4 and b5 change; the supersport pair differs in the same four
// places.
const TireParameters::Longitudinal TireParameters::bCompetitionRear{1.5f, -12, 1700, 23.3f, 370, 0.1f,
                                                                    0, 0.055f, -0.024f, 0.014f, 0.26f};
const TireParameters::Longitudinal TireParameters::bSupersportFront{1.5f, -40, 1950, 23.3f, 390, 0.05f,
                                                                    0, 0.055f, -0.024f, 0.014f, 0.26f};
const TireParameters::Longitudinal TireParameters::bSupersportRear{1.5f, -55, 1700, 23.3f, 370, 0.1f,
                                                                   0, 0.055f, -0.024f, 0.014f, 0.26f};
// The stored sport set has two trailing zeros more; only eleven values are used.
const TireParameters::Longitudinal TireParameters::bSportFront{1.65f, 0, 1690, 0, 229, 0, 0, 0, -1, 0, 0};
const TireParameters::Longitudinal TireParameters::bSportRear = TireParameters::bSportFront;
const TireParameters::Longitudinal TireParameters::bTouringFront{1.65f, -55, 1800, 23.3f, 410, 0.075f,
                                                                 0, 0.055f, -0.024f, 0.014f, 0.26f};
const TireParameters::Longitudinal TireParameters::bTouringRear = TireParameters::bTouringFront;
const TireParameters::Longitudinal TireParameters::bOffroadFront{1.5f, 0, 1700, 23.3f, 370, 0.1f,
                                                                 0, 0.055f, -0.024f, 0.014f, 0.26f};
const TireParameters::Longitudinal TireParameters::bOffroadRear = TireParameters::bOffroadFront;
const TireParameters::Longitudinal TireParameters::bTruckFront{1.5f, 0, 2300, 23.3f, 370, 0.1f,
                                                               0, 0.055f, -0.024f, 0.014f, 0.26f};
const TireParameters::Longitudinal TireParameters::bTruckRear = TireParameters::bTruckFront;

// Aligning sets c0..c17.
const TireParameters::Aligning TireParameters::cDefault{2.2f, -3.9f, -3.9f, -1.26f, -8.2f, 0.025f,
                                                        0, 0.044f, -0.58f, 0.18f, 0.043f, 0.048f,
                                                        -0.0035f, -0.18f, 0.14f, -1.029f, 0.27f, -1.1f};
// Equal to the default in values but an object of its own, so competition_front yields a non-null
// aligning set where most kinds yield null.
const TireParameters::Aligning TireParameters::cCompetitionFront = TireParameters::cDefault;
// Only c1, c3 and c4 differ from the default set.
const TireParameters::Aligning TireParameters::cCompetitionRear{2.2f, -4.1f, -3.9f, -1.36f, -8.1f, 0.025f,
                                                                0, 0.044f, -0.58f, 0.18f, 0.043f, 0.048f,
                                                                -0.0035f, -0.18f, 0.14f, -1.029f, 0.27f, -1.1f};

namespace {
// Returns the address from the list, not that of the argument, so the result outlives the values
// passed in. The comparison is exact: a coefficient off by its last bit matches nothing and gives
// null. K comes from the list itself, so adding an entry needs no count changed.
template <class Values, size_t K> const Values* Equal(const Values& values, const Values* const (&sets)[K]) {
    for (const Values* set : sets)
        if (*set == values) return set;
    return nullptr;
}
} // namespace

const TireParameters::Lateral* TireParameters::BuiltIn(const Lateral& values) {
    // Rear sets that are copies of their front set are left out, since the front entry already
    // matches them: BuiltIn(aSportRear) returns &aSportFront. Callers may therefore compare values
    // but not addresses to tell an axle.
    static const Lateral* const sets[] = {&aDefault,      &aCompetitionFront, &aCompetitionRear, &aSupersportFront,
                                          &aSupersportRear, &aSportFront,    &aTouringFront,    &aOffroadFront,
                                          &aTruckFront};
    return Equal(values, sets);
}

const TireParameters::Longitudinal* TireParameters::BuiltIn(const Longitudinal& values) {
    // The same kinds as in the lateral list, with the copied rear sets again represented by their
    // front set.
    static const Longitudinal* const sets[] = {&bDefault,      &bCompetitionFront, &bCompetitionRear, &bSupersportFront,
                                               &bSupersportRear, &bSportFront,    &bTouringFront,    &bOffroadFront,
                                               &bTruckFront};
    return Equal(values, sets);
}

bool TireParameters::Find(std::string_view name, Set& out) {
    // Built on the first call and kept. The default set has no row, so it cannot be asked for by
    // name.
    static const std::pair<std::string_view, Set> table[] = {
        {"competition_front", {&aCompetitionFront, &bCompetitionFront, &cCompetitionFront}},
        {"competition_rear", {&aCompetitionRear, &bCompetitionRear, &cCompetitionRear}},
        {"supersport_front", {&aSupersportFront, &bSupersportFront, nullptr}},
        {"supersport_rear", {&aSupersportRear, &bSupersportRear, nullptr}},
        {"sport_front", {&aSportFront, &bSportFront, nullptr}},
        {"sport_rear", {&aSportRear, &bSportRear, nullptr}},
        {"touring_front", {&aTouringFront, &bTouringFront, nullptr}},
        {"touring_rear", {&aTouringRear, &bTouringRear, nullptr}},
        {"offroad_front", {&aOffroadFront, &bOffroadFront, nullptr}},
        {"offroad_rear", {&aOffroadRear, &bOffroadRear, nullptr}},
        {"truck_front", {&aTruckFront, &bTruckFront, nullptr}},
        {"truck_rear", {&aTruckRear, &bTruckRear, nullptr}},
    };
    // Names must match exactly, including case. For "truck_rear" the caller gets &aTruckRear,
    // &bTruckRear and a null aligning pointer, which it has to check before use.
    for (const auto& [n, set] : table)
        if (n == name) {
            out = set;
            return true;
        }
    // An unknown name leaves out untouched, so the caller must look at the result first.
    return false;
}
