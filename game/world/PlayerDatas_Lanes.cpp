// Lane geometry of the main road: which lanes exist at a main-loop index, their
// directions and how point indices map between parallel lanes.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

namespace {

// The lanes present at a main-loop index: [first, last] row.
std::pair<int, int> RowsPresent(int index) {
    // Upper bounds are inclusive and tested in rising order: 224 still has rows 3 and 4, 225
    // already has 1 to 6.
    if (index <= 224) return {3, 4};
    if (index <= 262) return {1, 6};
    if (index <= 838) return {0, 7};
    if (index <= 933) return {2, 5};
    if (index <= 1043) return {3, 4};
    if (index <= 1151) return {2, 5};
    return {3, 4};
}

// Covers exactly the indices where RowsPresent includes rows 2 to 5, so a change to one table
// needs the same change in the other.
bool OvertakingStretch(int index) { return (index >= 225 && index <= 933) || (index >= 1044 && index <= 1151); }

} // namespace

int PlayerDatas::GetRowNumber(int currentIndex) {
    const auto [first, last] = RowsPresent(currentIndex);
    // Both ends count: index 300 has rows 0 to 7, so 8 lanes, and index 1000 has 2.
    return last - first + 1;
}

int PlayerDatas::GetRoadDirection(int row) {
    // Rows 8 and 9 lie outside the main-road rows of RowsPresent but run in direction 1; whatever
    // else falls through gets -1, negative rows included.
    if ((row >= 0 && row <= 3) || row == 8 || row == 9) return 1;
    return -1;
}

int PlayerDatas::GetRandomRow(int currentIndex) {
    const auto [first, last] = RowsPresent(currentIndex);
    return engine::Engine::Current().random().Range(first, last);
}

int PlayerDatas::getNextRowIndex(int currentIndex, int currentRow) {
    // The swaps pair 2 with 3 and 4 with 5, so a car changing lanes keeps its direction of travel.
    // Rows 0, 1, 6 and 7 have no partner.
    if (!OvertakingStretch(currentIndex)) return currentRow;
    switch (currentRow) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 5;
    case 5: return 4;
    default: return currentRow;
    }
}

int PlayerDatas::getEqualTargetIndex(int currentIndex, int row) {
    if (row < 0) return 0;
    if (row == 3 || row == 4 || row > 7) return currentIndex;
    // The outer lanes number their points from their own start, so main index 300 is point 38
    // here. Nothing is clamped: an index before the lane begins comes out negative, so the row
    // should be present at that index.
    if (row == 0 || row == 7) return currentIndex - 262;
    if (row == 1 || row == 6) return currentIndex - 224;
    // Rows 2 and 5: two stretches, none beside main-loop points 932..1041.
    if (currentIndex <= 931) return currentIndex - 224;
    if (currentIndex <= 1041) return 0;
    // The second stretch carries on the same numbering: 931 gives 707 in the first, 1042 gives 710
    // in the second.
    return currentIndex - 332;
}

int PlayerDatas::getEqualTargetIndexToMainRows(int currentIndex, int row) {
    // Turns a point of row 2 or 5 back into a main-loop index; point 100 of the first stretch
    // becomes 324, which getEqualTargetIndex maps to 100 again.
    if (row != 2 && row != 5) return currentIndex;
    // 709 lies between the stretches; it goes back to the end of the first one.
    if (currentIndex <= 709) return currentIndex + 224;
    return currentIndex + 331;
}

engine::Ref<engine::Transform> PlayerDatas::GetClosestPoint(const engine::Transform& point,
                                                            const std::vector<engine::Ref<engine::Transform>>& points) {
    engine::Ref<engine::Transform> best;
    float bestDistance = 0;
    const engine::Vec3 p = point.position();
    for (auto& t : points) {
        if (!t) continue;
        const float d = glm::length(t->position() - p);
        // The empty `best` admits the first live point whatever its distance. On a tie the earlier
        // point stays, and a list with no live points gives an empty result.
        if (!best || d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

// The result points into V::rowTrafficArrays, so it must not be kept across a rebuild of those
// arrays. The caller owns `warned`, which limits the log to one message for as long as it stays
// set.
const std::vector<engine::Vec3>* PlayerDatas::LaneRow(int row, bool& warned) {
    if (row >= 0 && row < int(V::rowTrafficArrays.size()) && !V::rowTrafficArrays[size_t(row)].empty())
        return &V::rowTrafficArrays[size_t(row)];
    if (!warned)
        engine::Log::Warning(V::rowTrafficArrays.empty() ? "no lanes published yet (row " : "lane row ", row,
                             V::rowTrafficArrays.empty() ? ")" : " is absent");
    warned = true;
    return nullptr;
}
