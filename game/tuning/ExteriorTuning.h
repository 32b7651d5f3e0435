#pragma once
// The exterior tuning screen's colour targets and rim row: which part the colour
// picker paints, what the picker starts from, the headlight-colour rule, and the
// rims with their list prices, preview, purchase and revert.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Material;
class ParticleSystem;
} // namespace engine
namespace ui {
class Label;
class ColorPicker;
} // namespace ui
class CarDatas;

// One rim of the catalogue.
struct OneWheelData {
    std::string texture;  // picture
    engine::Color color{1, 1, 1, 1};
    int order = 0;
    int index = 0;        // the rim id PlayerDatas::SetWheel fits
    int price = 1000;     // replaced by the list price when the list is built
    void Fields(engine::FieldVisitor& f);
};

class ExteriorTuning : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;

    engine::Ref<ui::Label> colorTitle;
    engine::Ref<ui::ColorPicker> colorPicker;
    engine::Ref<ui::ColorPicker> windowReflectiveColor;
    Obj CarStickerAddedRowParent;
    int CurrentIndexColor = 0;
    engine::Ref<CarDatas> carDatas;
    // The sticker being placed or edited and its mirror copy (set by the sticker
    // editor); none while no sticker is under the brush.
    Obj LastBrush, mirrorBruch;
    // The main material of the previewed body-kit part (set by the body-kit row); none when none is previewed.
    std::shared_ptr<engine::Material> lastBodyKitMaterial;
    // [0] the sticker buttons, [1] the rim buy buttons.
    std::vector<Obj> buttonGroups;

    // The fonts of text stickers, by index (font names).
    std::vector<std::string> fonts;

    std::vector<OneWheelData> AllWheels;
    Obj parentOfWheel;
    Obj wheelEntryTemplate;
    Obj LastSelectedParentWheel;
    int lastSelectedWheelIndex = 0;
    // The rim the car wore when the screen opened: what an unbought preview returns to.
    int rimAtOpen = -1;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetColorSelect(int indexColor);
    void NextColor();
    void PrevColor();

    void CreatWheelToSelect();
    void WheelChanged(int index);
    void ApllyWheel();
    void RevertWheel();
    int GetPriceWheel(int index) const;
    // Remembers the fitted rim; the screen's opening calls it.
    void RememberFittedRim();
    void CloseExteriorWindow();

    // The car's current part colours, and whether a target can be chosen now.
    bool HasBrush() const;
    bool HasPreviewedPart() const;
    bool HasHeadlightMaterial() const;
    // The tyre smoke of the current car's first rear wheel (null before the car has smoke).
    static engine::ParticleSystem* RearSmoke();

private:
    CarDatas* Car() const;
    bool Skipped(int target) const;
    void ShowPanels(int target);
    void ShowButtonGroup(size_t i, bool on);
};
