#pragma once
// The exterior tuning screen (main-menu screen 10): three rows, one shown at a
// time (rims, stickers, body kits), and the colour picker with its targets.
//   ExteriorTuning.cpp           colour targets and the rim row
//   ExteriorTuning_Stickers.cpp  sticker catalogue, placed list, save/cancel/edit
//   ExteriorTuning_BodyKits.cpp  body-kit list, preview, purchase and revert
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Material;
class ParticleSystem;
class Texture;
} // namespace engine
namespace ui {
class Label;
class ColorPicker;
class Input;
class ScrollBar;
class Toggle;
} // namespace ui
class CarDatas;
class TexturePainter;
class StickerItem;
class bodyItem;
class bodyKitValues;
struct OneVinylData;

// The row shown, in ExteriorTuning::currentRowSelected.
enum class ExteriorRow { Wheels = 0, Vinyls = 1, Body = 2 };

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
    // [0] sticker editing, [1] rim purchase, [2] body-kit purchase.
    std::vector<Obj> EdtiButtons;

    // ---- Rows.
    int currentRowSelected = int(ExteriorRow::Vinyls);
    Obj ParentVinylsRow, ParentWheelsRow, ParentBodyKitsRow;
    engine::Ref<ui::Label> CurrentModeLabel;
    engine::Ref<ui::ScrollBar> allVinylsBar, wheelsBar, BodyKitsBar;

    // ---- Stickers. The painter on this object holds the brush (the sticker being
    // placed or edited).
    engine::Ref<TexturePainter> texturePainter;
    std::vector<std::shared_ptr<OneVinylData>> AllVinyls;
    // Scene content without its own catalogue: this many generated entries.
    int catalogueSize = 0;
    Obj parentOfStickers, stickerEntryTemplate, LastSelectedParent;
    Obj ParentOfItems, itemTemplate, backgroundOfStickerHas;
    engine::Ref<ui::ScrollBar> StickerHasBar;
    engine::Ref<StickerItem> selectedStickerItem;
    bool editingVinyl = false;
    engine::Ref<ui::Input> vinylText;
    Obj parentVinylText;
    engine::Ref<ui::Toggle> italic, bold;
    // Entries named by font index, each with a label in that font as first child.
    Obj parentFonts;
    // The fonts of text stickers, by index (font names).
    std::vector<std::string> fonts;
    engine::Ref<ui::Label> SelectedFontLabel;
    Obj stickersUIpanel;
    // The flat copy that flies to the list when a sticker is saved or cancelled.
    Obj stickerToMove;
    Obj clickIndicator;
    int ShownCountIndicator = 0;
    // The painter's move icon, rotate and scale icons' first children and its two
    // guide lines; they fade together.
    std::vector<engine::Ref<engine::Transform>> iconMeshRender = std::vector<engine::Ref<engine::Transform>>(5);

    // ---- Body kits.
    std::vector<engine::Ref<bodyItem>> MenuBodyItems;
    float addGap = 0;
    engine::Ref<bodyItem> prevBodyItemMenu;
    int lastBodyType = -1, lastBodyId = -1;
    engine::Ref<bodyKitValues> lastBodyKitValues;
    Obj parentOfBodyKits, bodyItemTemplate;
    // Pictures: one per body-coloured slot (slot - 1), spoilers and air intakes by variant id - 1.
    std::vector<std::string> DefaultBodyTextures, Spoilers, AirIntakes;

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

    // ---- Rows.
    void ChangeRow(int row);
    void WheelOrVinylChange();
    void WheelOrVinylChangePrev();
    void UpdateRow();

    // ---- Stickers (ExteriorTuning_Stickers.cpp).
    void CreatStickersToSelect();
    // The list price of catalogue entry i with base price `base`.
    static int StickerPrice(int base, int i);
    void ChangeVinyl(engine::SceneObject* entry);
    void ChangeVinyl(int index);
    // Buys and stores the brush; false when nothing was saved (no brush, no free
    // slot, not enough money).
    bool SaveVinyl();
    void CancelOrDelete();
    void focusOnDecal(StickerItem& stickerItem);
    void FlipX();
    void BackZ();
    void forwardZ();
    void OnTextEntered();
    void setFontSyle();
    void ShowFontList();
    void HideFonts();
    void ChangeFont(engine::SceneObject* entry);
    void ChangeFontIndex(int fontSetIndex);
    void SelectFontInList(int indexFont);
    void SelectFontInList(const std::string& fontName);
    void UpdateItems();
    StickerItem* CreateOneItem(int index, int order, int CarId, engine::SceneObject* sticker);
    void ShowEditButtons(bool show);
    void ShowEditButtonWheels(bool show);
    void ShowEditButtonBodyKit(bool show);
    void StartBlinking();
    void StopBlinking();
    void StartBlinkingPointer();
    void StopBlinkingPointer();
    void MoveSticekr(const std::shared_ptr<engine::Texture>& sprite, const engine::Color& color, bool save);
    void DisableStickerToAnimate();
    void StartFade();
    void StartUnFade();
    void DeleteCurrentVinyl();
    void setMirrorSprite();

    // ---- Body kits (ExteriorTuning_BodyKits.cpp).
    void CreateBodyParts();
    bodyItem* CreateOneBodyItemMenu(int count, int type, int PartCount, bool has);
    void UpdateBackgroundColorBodyItems();
    void LoadBody(int Type, int id, bodyItem* itemMenu);
    void OnOtherTypeChoosed(int oldType);
    void ApplyBodyKit();
    void RevertBodyKit();
    void PlaceCamera(int pos);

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
    // The sticker under the brush and its mirror twin (none when idle).
    engine::SceneObject* Brush() const;
    engine::SceneObject* MirrorBrush() const;
    // The own material of the previewed body-kit part (null when none is previewed
    // or the part is body-coloured).
    std::shared_ptr<engine::Material> PreviewedMaterial() const;
    bool HasPreviewedPart() const;
    bool HasHeadlightMaterial() const;
    // The tyre smoke of the current car's first rear wheel (null before the car has smoke).
    static engine::ParticleSystem* RearSmoke();

private:
    CarDatas* Car() const;
    engine::Color BrushColor() const;
    void HighlightCatalogueEntry(engine::SceneObject* entry);
    void ShowTextEditor(bool show);
    engine::Routine FadeIcons(bool in);
    bool Skipped(int target) const;
    void ShowPanels(int target);
    void ShowButtonGroup(size_t i, bool on);
};
