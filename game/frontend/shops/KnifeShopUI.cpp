/*
 * Runs the knife shop: two sliding pages of cells, a preview, purchases, random unlocks and an ad
 * reward. One knife index ties it together: 0 to 19 are normal knives and 20 onward are boss
 * knives, in the order of the loaded lists, of shopItems and of the stored selection. LoadLists
 * must therefore run before Awake builds the cells. A purchase marks the cell unlocked, stores its
 * index and calls UpdateUI, which refreshes the shop, equips the knife and updates the main menu.
 * The flags unlockingRandom and onTransition keep rolls and page slides from overlapping.
 */
#include "game/frontend/shops/KnifeShopUI.h"

#include <algorithm>
#include <stdexcept>

#include "engine/App/Input.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tweens/Tweens.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/ChildLookup.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "game/frontend/toasts/ToastMessage.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/frontend/shops/ShopItem.h"
#include "game/frontend/menu/MainMenu.h"
#include "sdk/Modules/ZorbelSupport.h"

namespace game {
namespace {

struct Lists {
  std::vector<std::string> normal;
  std::vector<std::string> boss;
};

// A single pair of lists, created on first use and shared by the static accessors and the shop, so
// knives can be equipped without a shop in the scene.
Lists& KnifeLists() {
  static Lists lists;
  return lists;
}

void SetActive(const engine::Ref<engine::Entity>& entity, bool active) {
  if (auto* e = entity.Get()) e->SetActive(active);
}

// Child names of the shop's parts, as the popup template names them.
struct PartNames {
  std::string shopPageContent = "NormalContent", bossShopPageContent = "BossContent";
  std::string normalPanel = "NormalPage", bossPanel = "BossPage";
  std::string normalScroll = "NormalScroll", bossScroll = "BossScroll";
  std::string imageNormal = "HeaderNormal", imageBoss = "HeaderBoss";
  std::string normalTab = "TabNormal", bossTab = "TabBoss", normalDot = "DotNormal", bossDot = "DotBoss";
  std::string unlockNow = "UnlockNowButton", unlockRandom = "UnlockRandomButton", watchAd = "KnifeShopWatchAdButton";
  std::string counter = "KnifeCounterLabel", randomPrice = "UnlockRandomPrice";
  std::string randomCurrency = "UnlockRandomCurrency", counterImage = "KnifeCounterIcon";
  std::string previewUnlock = "PreviewUnlocked", previewLock = "PreviewLocked";
  std::string backEffect1 = "BackEffect1", backEffect2 = "BackEffect2";
  std::string countDownHub = "KnifeShopCountDownHub", countDownText = "KnifeShopCountDownText";
};

const PartNames kNames{};

}  // namespace

void KnifeShopUI::LoadLists() {
  auto file = engine::GameDataFolder() / "game" / "shop" / "KnifeShop.json";
  auto json = engine::ReadJsonFile(file);
  auto& lists = KnifeLists();
  lists.normal = json.value("shopKnifeList", std::vector<std::string>{});
  lists.boss = json.value("bossShopKnifeList", std::vector<std::string>{});
  // Boss indices start at NormalKnifeCount whatever the file holds, so the normal list must have
  // that exact length. With 19 entries, shopItems[20] would be the second boss knife while
  // EquipSelectedKnife would take index 20 as the first. A missing boss list just gives an empty
  // boss page.
  if (lists.normal.size() != NormalKnifeCount) {
    throw std::runtime_error(file.string() + ": shopKnifeList must hold exactly 20 knives");
  }
}

const std::vector<std::string>& KnifeShopUI::shopKnifeList() { return KnifeLists().normal; }
const std::vector<std::string>& KnifeShopUI::bossShopKnifeList() { return KnifeLists().boss; }

// Reads the sprite from the template's description, without creating a knife. The first
// SpriteRenderer decides; an unknown template or one without such a component gives an empty name.
std::string KnifeShopUI::KnifeSprite(const std::string& knifeTemplate) {
  if (!engine::Templates::Has(knifeTemplate)) return {};
  for (auto& component : engine::Templates::Description(knifeTemplate).value("components", nlohmann::json::array())) {
    if (component.value("type", std::string()) == "SpriteRenderer") return component.value("sprite", std::string());
  }
  return {};
}

// Turns the stored index into a template name: 19 gives normal[19], and 23 gives boss[23 - 20],
// that is boss[3]. Both branches also check the loaded list's size, so a negative index or one
// past the boss list ends in the fallback, which clears the name and leaves the stored index as it
// is.
void KnifeShopUI::EquipSelectedKnife() {
  const int index = GameManager::SelectedKnifeIndex;
  const auto& lists = KnifeLists();
  if (index >= 0 && index < NormalKnifeCount && index < static_cast<int>(lists.normal.size())) {
    GameManager::selectedKnifePrefab = lists.normal[index];
  } else if (index >= NormalKnifeCount && index - NormalKnifeCount < static_cast<int>(lists.boss.size())) {
    GameManager::selectedKnifePrefab = lists.boss[index - NormalKnifeCount];
  } else {
    engine::Log::Warning("stored knife index " + std::to_string(index) + " names no knife; the default knife is used");
    GameManager::selectedKnifePrefab->clear();
  }
}

void KnifeShopUI::LoadFields(const nlohmann::json& fields) {
  UIBase::LoadFields(fields);
  engine::FieldReader reader(fields, "KnifeShopUI");
  reader.Read("shopKnifePrefab", shopKnifePrefab_);
  reader.ReadAtLeast("UnlockPrice", UnlockPrice, 0);
  reader.ReadAtLeast("UnlockRandomPrice", UnlockRandomPrice, 0);
  reader.ReadAtLeast("BosRandomUnlockPrice", BosRandomUnlockPrice, 0);
  reader.Read("appleSprite", appleSprite_);
  reader.Read("diamondSprite", diamondSprite_);
  reader.Read("blueKnifeSprite", blueKnifeSprite_);
  reader.Read("redKnifeSprite", redKnifeSprite_);
}

void KnifeShopUI::Awake() {
  UIBase::Awake();
  auto& root = GetEntity();
  const auto& n = kNames;
  shopPageContent_ = FindPartObject(root, n.shopPageContent, "KnifeShopUI");
  bossShopPageContent_ = FindPartObject(root, n.bossShopPageContent, "KnifeShopUI");
  normalKnifeShopRectTransform_ = FindPart<engine::RectTransform>(root, n.normalPanel, "KnifeShopUI");
  bossKnifeShopRectTransform_ = FindPart<engine::RectTransform>(root, n.bossPanel, "KnifeShopUI");
  normalKnifeScrollRect_ = FindPart<engine::ScrollView>(root, n.normalScroll, "KnifeShopUI");
  bossKnifeScrollRect_ = FindPart<engine::ScrollView>(root, n.bossScroll, "KnifeShopUI");
  imageNormal_ = FindPart<engine::RectTransform>(root, n.imageNormal, "KnifeShopUI");
  imageBoss_ = FindPart<engine::RectTransform>(root, n.imageBoss, "KnifeShopUI");
  normalKnifeShopButton_ = FindPart<engine::Button>(root, n.normalTab, "KnifeShopUI");
  bossKnifeShopButton_ = FindPart<engine::Button>(root, n.bossTab, "KnifeShopUI");
  normalKnifeDot_ = FindPartObject(root, n.normalDot, "KnifeShopUI");
  bossKnifeDot_ = FindPartObject(root, n.bossDot, "KnifeShopUI");
  unlockNowBtn_ = FindPart<engine::Button>(root, n.unlockNow, "KnifeShopUI");
  unlockRandomBtn_ = FindPart<engine::Button>(root, n.unlockRandom, "KnifeShopUI");
  watchAdBtn_ = FindPart<engine::Button>(root, n.watchAd, "KnifeShopUI");
  unlockKnifeCounterLbl_ = FindPart<engine::Label>(root, n.counter, "KnifeShopUI");
  unlockRandomPrizeValue_ = FindPart<engine::Label>(root, n.randomPrice, "KnifeShopUI");
  unlockRandomCurrencyImage_ = FindPart<engine::UiImage>(root, n.randomCurrency, "KnifeShopUI");
  knifeCounterImage_ = FindPart<engine::UiImage>(root, n.counterImage, "KnifeShopUI");
  selectedKnifeImageUnlock_ = FindPart<engine::UiImage>(root, n.previewUnlock, "KnifeShopUI");
  selectedKnifeImageLock_ = FindPart<engine::UiImage>(root, n.previewLock, "KnifeShopUI");
  knifeBackeffect1_ = FindPartObject(root, n.backEffect1, "KnifeShopUI");
  knifeBackeffect2_ = FindPartObject(root, n.backEffect2, "KnifeShopUI");
  countDownHub_ = FindPartObject(root, n.countDownHub, "KnifeShopUI");
  countDownText_ = FindPart<engine::Label>(root, n.countDownText, "KnifeShopUI");

  // Needs the page containers, panels, headers and labels found above: it fills and places them,
  // and also subscribes the two tab buttons.
  SetupShop();

  // The countdown works on the hub, button and label looked up above. Its key is the same one
  // WatchAd passes with the ad request.
  adCountDown = std::make_unique<AdCountDown>(countDownHub_.Get(), watchAdBtn_.Get(), countDownText_.Get(), "shopCoinRewardCD");
  if (auto* b = watchAdBtn_.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return WatchAd(); }); }));
  if (auto* b = unlockRandomBtn_.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return UnlockRandomKnife(); }); }));
  // Buying the highlighted knife finishes within the click, whereas the ad and the random unlock
  // are coroutines and are started as routines.
  if (auto* b = unlockNowBtn_.Get()) clicks_.push_back(b->SubscribeClick([this] { UnlockKnife(); }));
}

void KnifeShopUI::SetupShop() {
  // The first living shop keeps the shared reference; another instance leaves here before it
  // creates cells or moves panels.
  if (intance && intance.Get() != this) return;
  intance = engine::MakeRef(this);
  shopItems.clear();
  normalKnifeItems.clear();
  specialKnifeItems.clear();
  // Cells are named by their position on their own page, so names start again from 0 for boss
  // knives. A cell template without a ShopItem stops the setup here, before a null pointer can
  // enter the lists.
  auto makeCell = [this](engine::Entity* parent, int position) -> ShopItem* {
    auto& cell = engine::Templates::Instantiate(shopKnifePrefab_, parent);
    cell.SetName(std::to_string(position));
    auto* item = cell.GetComponent<ShopItem>();
    if (!item) throw std::runtime_error("KnifeShopUI.shopKnifePrefab " + shopKnifePrefab_ + " has no ShopItem");
    return item;
  };
  // Normal cells go in first and boss cells after them, so that a position in shopItems equals the
  // knife index. ShowShop and the selection below index the list directly and depend on this
  // order.
  for (int j = 0; j < static_cast<int>(shopKnifeList().size()); ++j) {
    auto* item = makeCell(shopPageContent_.Get(), j);
    item->setup(j, *this);
    shopItems.push_back(item);
    normalKnifeItems.push_back(item);
  }
  for (int i = 0; i < static_cast<int>(bossShopKnifeList().size()); ++i) {
    auto* item = makeCell(bossShopPageContent_.Get(), i);
    item->setupForBossKnife(i, *this);
    shopItems.push_back(item);
    specialKnifeItems.push_back(item);
  }
  // Selection waits until both lists are filled, because the stored index may name a boss cell:
  // with 20 normal knives, 23 is the boss cell at position 3. An index outside the list falls back
  // to the first cell.
  const int equipped = GameManager::SelectedKnifeIndex;
  if (equipped >= 0 && equipped < static_cast<int>(shopItems.size())) {
    shopItems[equipped]->OnClick();
  } else if (!shopItems.empty()) {
    shopItems[0]->OnClick();
  }
  if (auto* normal = normalKnifeShopRectTransform_.Get()) normal->SetAnchoredPosition({0.f, 0.f});
  // The boss page is parked one panel width to the right of the normal one. The width is kept
  // because each page change moves both panels by exactly that distance.
  if (auto* boss = bossKnifeShopRectTransform_.Get()) {
    shopWidth = boss->Rect().width;
    boss->SetAnchoredPosition({shopWidth, 0.f});
  }
  // The headers slide in the same way but by their own width, which may differ from the panel's.
  if (auto* header = imageBoss_.Get()) {
    imageWidth = header->Rect().width;
    header->SetAnchoredPosition({imageWidth, 0.f});
  }
  // Passing true sets the dots, price and icons for page 0 and skips the header slide, since the
  // headers have just been placed.
  ControlDot(0, true);
  onTransition = false;
  if (auto* b = normalKnifeShopButton_.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return OnClickPaginationButton(0); }); }));
  if (auto* b = bossKnifeShopButton_.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return OnClickPaginationButton(1); }); }));
}

engine::Task<> KnifeShopUI::Open() {
  // The highlight, preview and counter are refreshed before the fade begins, so the shop does not
  // appear with the state of its last visit.
  ShowShop();
  if (adCountDown) adCountDown->UpdateAdCountDown().Forget();
  return UIBase::Open();
}

// Returns the first selected cell in index order, or null when none is selected; callers have to
// handle null.
ShopItem* KnifeShopUI::HighlightedItem() const {
  for (auto* item : shopItems) {
    if (item->selected()) return item;
  }
  return nullptr;
}

// An empty list counts as having nothing locked, so the unlock buttons that depend on it are
// disabled.
bool KnifeShopUI::AnyLocked(const std::vector<ShopItem*>& items) const {
  return std::any_of(items.begin(), items.end(), [](ShopItem* item) { return !item->KnifeUnlock(); });
}

void KnifeShopUI::ShowShop() {
  const int equipped = GameManager::SelectedKnifeIndex;
  // The player may have left the highlight on a knife that is not equipped, so opening selects the
  // equipped one again. An index outside the list leaves the highlight as it was.
  if (equipped >= 0 && equipped < static_cast<int>(shopItems.size()) && !shopItems[equipped]->selected()) {
    shopItems[equipped]->SetSelected(true);
  }
  UpdateUI();
}

void KnifeShopUI::ShowUnlockNowButton() {
  auto* highlighted = HighlightedItem();
  // Direct purchase is offered for a locked normal knife on the normal page. The highlight can
  // stay on a normal cell while the boss page is open, hence the page check besides the boss
  // check.
  const bool show = currentPage == 0 && highlighted && !highlighted->isBossKnife && !highlighted->KnifeUnlock();
  if (auto* b = unlockNowBtn_.Get()) b->GetEntity().SetActive(show);
}

void KnifeShopUI::UpdateUI() {
  // Without a highlighted cell the preview keeps its last picture; the buttons, counter and
  // equipped knife below are still refreshed.
  if (auto* highlighted = HighlightedItem()) {
    const std::string sprite = KnifeSprite(highlighted->knifeRef);
    const bool unlocked = highlighted->KnifeUnlock();
    for (auto* preview : {selectedKnifeImageUnlock_.Get(), selectedKnifeImageLock_.Get()}) {
      if (preview) preview->SetSprite(sprite);
    }
    if (auto* p = selectedKnifeImageUnlock_.Get()) p->GetEntity().SetActive(unlocked);
    if (auto* p = selectedKnifeImageLock_.Get()) p->GetEntity().SetActive(!unlocked);
    SetActive(knifeBackeffect1_, unlocked);
    SetActive(knifeBackeffect2_, unlocked);
  }
  ShowUnlockNowButton();
  const auto unlockedCount = std::count_if(shopItems.begin(), shopItems.end(), [](ShopItem* i) { return i->KnifeUnlock(); });
  if (auto* label = unlockKnifeCounterLbl_.Get()) {
    // The counter spans both pages: with 20 normal and, say, 5 boss knives, 7 unlocked ones read
    // "7/25" on either page.
    label->SetText(std::to_string(unlockedCount) + "/" +
                   std::to_string(shopKnifeList().size() + bossShopKnifeList().size()));
  }
  if (auto* b = unlockNowBtn_.Get()) b->SetInteractable(AnyLocked(normalKnifeItems));
  if (auto* b = unlockRandomBtn_.Get()) b->SetInteractable(AnyLocked(currentPage == 0 ? normalKnifeItems : specialKnifeItems));
  // This must precede the menu update, which takes its picture from the selectedKnifePrefab set
  // here. Callers in turn store a new SelectedKnifeIndex before calling UpdateUI, or the old knife
  // would be equipped again.
  EquipSelectedKnife();
  if (auto* menu = MainMenu::intance.Get()) {
    if (auto* image = menu->selectedKnifeImage.Get()) image->SetSprite(KnifeSprite(GameManager::selectedKnifePrefab));
  }
}

void KnifeShopUI::ControlDot(int value, bool startGame) {
  // Set first, because ShowUnlockNowButton reads currentPage to decide whether its button is
  // shown.
  currentPage = value;
  SetActive(normalKnifeDot_, value == 0);
  SetActive(bossKnifeDot_, value == 1);
  ShowUnlockNowButton();
  if (auto* label = unlockRandomPrizeValue_.Get()) {
    label->SetText(std::to_string(value == 0 ? UnlockRandomPrice : BosRandomUnlockPrice));
  }
  if (auto* b = unlockRandomBtn_.Get()) b->SetInteractable(AnyLocked(value == 0 ? normalKnifeItems : specialKnifeItems));
  if (auto* image = unlockRandomCurrencyImage_.Get()) image->SetSprite(value == 0 ? appleSprite_ : diamondSprite_);
  if (auto* image = knifeCounterImage_.Get()) image->SetSprite(value == 0 ? blueKnifeSprite_ : redKnifeSprite_);
  SoundManager::Instance().PlaySfx(SfxType::KnifePageChanged, 1.f, false);
  if (startGame) return;
  // Both headers move the same way. With a width of 300, going to page 1 takes the normal header
  // from 0 to -300 and the boss header from 300 to 0; going back adds 300 to both.
  const float shift = value == 1 ? -imageWidth : imageWidth;
  for (auto* header : {imageNormal_.Get(), imageBoss_.Get()}) {
    if (!header) continue;
    auto ref = engine::MakeRef(header);
    // The target is relative to where the header stands now, so a change begun in mid-slide would
    // end off its place. OnClickPaginationButton prevents this by refusing a new change while the
    // panels, which slide for the same 0.5 s, are moving.
    const engine::Vec2 to = header->AnchoredPosition() + engine::Vec2{shift, 0.f};
    engine::Tweens::To<engine::Vec2>(
        header->Life(), [ref] { return ref.Get() ? ref.Get()->AnchoredPosition() : engine::Vec2{}; },
        [ref](engine::Vec2 p) {
          if (auto* r = ref.Get()) r->SetAnchoredPosition(p);
        },
        to, {.duration = 0.5f});
  }
}

engine::Task<> KnifeShopUI::OnClickPaginationButton(int value) {
  // The shift is relative, so choosing the page already shown would push both panels one width too
  // far. A running roll also holds the page, since its result is shown and scrolled to there.
  if (unlockingRandom || onTransition || value == currentPage) co_return;
  onTransition = true;
  ControlDot(value, false);
  const engine::Vec2 shift{value == 0 ? shopWidth : -shopWidth, 0.f};
  engine::TweenHandle last;
  for (auto* panel : {normalKnifeShopRectTransform_.Get(), bossKnifeShopRectTransform_.Get()}) {
    if (!panel) continue;
    auto ref = engine::MakeRef(panel);
    last = engine::Tweens::To<engine::Vec2>(
        panel->Life(), [ref] { return ref.Get() ? ref.Get()->AnchoredPosition() : engine::Vec2{}; },
        [ref](engine::Vec2 p) {
          if (auto* r = ref.Get()) r->SetAnchoredPosition(p);
        },
        panel->AnchoredPosition() + shift, {.duration = 0.5f});
  }
  // Both panels start together with the same duration, so waiting for the last tween covers the
  // other as well.
  co_await last.AwaitCompletion();
  onTransition = false;
}

void KnifeShopUI::Scroll1(engine::Vec2 value) {
  if (value.y < -0.5f) StartRoutine([this] { return OnClickPaginationButton(1); });
}

void KnifeShopUI::Scroll2(engine::Vec2 value) {
  if (value.y < -0.5f) StartRoutine([this] { return OnClickPaginationButton(0); });
}

// The distance is end minus start. A drag from x 600 to x 400 gives -200 and asks for page 1; the
// same drag to the right asks for page 0. Anything up to 150 either way counts as a tap or a
// scroll. A drag towards the current page is dropped by OnClickPaginationButton.
void KnifeShopUI::DetectDragDirection(float distance) {
  if (std::abs(distance) <= 150.f) return;
  const int page = distance > 0.f ? 0 : 1;
  StartRoutine([this, page] { return OnClickPaginationButton(page); });
}

void KnifeShopUI::Update() {
  if (!isShow()) return;
  if (engine::Input::GetMouseButtonDown()) {
    startTouchPosition = engine::Input::MousePosition();
    touchDown_ = true;
  }
  // A release counts only after a press seen while the shop was shown. Otherwise the release of a
  // press made before it opened would be measured from an outdated start position.
  if (engine::Input::GetMouseButtonUp() && touchDown_) {
    touchDown_ = false;
    endTouchPosition = engine::Input::MousePosition();
    DetectDragDirection(endTouchPosition.x - startTouchPosition.x);
  }
}

// Buys the highlighted knife at the fixed price. The checks come before the spend, so a lack of
// coins, no highlight or a knife already owned returns with the balance unchanged. The coin check
// comes first, so a player short of coins gets that message even on an owned knife.
void KnifeShopUI::UnlockKnife() {
  if (unlockingRandom) return;
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  auto& currency = CurrencyManager::Instance();
  if (!currency.HasEnoughCoin(UnlockPrice)) {
    ToastHelper::ShowTempMessage(ToastMessage::DontHaveEnoughCoin);
    return;
  }
  auto* highlighted = HighlightedItem();
  if (!highlighted) return;
  if (highlighted->KnifeUnlock()) {
    ToastHelper::ShowTempMessage(ToastMessage::HaveBoughtThisItem);
    return;
  }
  currency.UseCoin(UnlockPrice);
  highlighted->SetKnifeUnlock(true);
  highlighted->UpdateUIColor();
  GameManager::SelectedKnifeIndex = highlighted->index;
  UpdateUI();
}

engine::Task<> KnifeShopUI::UnlockRandomKnife() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  if (unlockingRandom) co_return;
  auto& currency = CurrencyManager::Instance();
  // The two pages pay at different moments. Boss diamonds are spent here, before the roll, and a
  // failed payment ends it; for normal knives the coins are only checked here and are taken when
  // the roll has finished.
  if (currentPage == 1) {
    if (!currency.HasEnoughDiamond(BosRandomUnlockPrice)) {
      ToastHelper::ShowTempMessage(ToastMessage::DontHaveEnoughDiamond);
      co_return;
    }
    // The roll guard is taken before the spend, so a second press cannot start a second paid roll.
    unlockingRandom = true;
    const bool paid = co_await currency.UseDiamond(BosRandomUnlockPrice);
    // Lowered again so that a refused payment leaves the shop usable; UnlockRandomCoKnife raises
    // the flag itself for the roll.
    unlockingRandom = false;
    if (!paid) co_return;
  } else if (!currency.HasEnoughCoin(UnlockRandomPrice)) {
    ToastHelper::ShowTempMessage(ToastMessage::DontHaveEnoughCoin);
    co_return;
  }
  co_await UnlockRandomCoKnife();
}

engine::Task<> KnifeShopUI::UnlockRandomCoKnife() {
  unlockingRandom = true;
  const int page = currentPage;
  std::vector<ShopItem*> candidates;
  for (auto* item : shopItems) {
    // Sorts by index, not by highlight: with 20 normal knives, index 19 belongs to page 0 and
    // index 20 to page 1.
    const bool onPage = page == 0 ? item->index < NormalKnifeCount : item->index >= NormalKnifeCount;
    if (onPage && !item->KnifeUnlock()) candidates.push_back(item);
  }
  if (candidates.empty()) {
    unlockingRandom = false;
    co_return;
  }
  auto* loop = SoundManager::Instance().PlaySfx(SfxType::GetKnifeRandom, 1.f, true);
  auto loopRef = engine::MakeRef(loop);
  ShopItem* pick = nullptr;
  // The roll takes two steps for each locked knife: 3 candidates give 6 steps of 0.1 s, about 0.6
  // s of game time. The knife drawn in the last step is the one unlocked; earlier draws just move
  // the highlight, and the same knife may come up repeatedly.
  const int picks = 2 * static_cast<int>(candidates.size());
  for (int i = 0; i < picks; ++i) {
    // The list is not empty here, so the upper bound is at least 0 and `pick` is set when the loop
    // ends.
    pick = candidates[GameRandom::RangeInclusive(0, static_cast<int>(candidates.size()) - 1)];
    if (!pick->selected()) pick->SetSelected(true);
    co_await engine::Delay(0.1, engine::Clock::Game);
  }
  // The looping roll sound goes back to the pool (a missing one is harmless).
  StartRoutine([loopRef] { return SoundManager::Instance().ReturnToPool(loopRef, 0.0); });
  SoundManager::Instance().PlaySfx(SfxType::GetKnifeSuccessful, 1.f, false);
  // Boss rolls were paid in UnlockRandomKnife, so only a normal roll is charged here.
  if (page == 0) CurrencyManager::Instance().UseCoin(UnlockRandomPrice);
  pick->SetKnifeUnlock(true);
  pick->UpdateUIColor();
  GameManager::SelectedKnifeIndex = pick->index;
  UpdateUI();
  // Lowered once the knife is unlocked, equipped and displayed; the scroll below is decoration and
  // does not hold up the next roll or page change.
  unlockingRandom = false;
  // Position within the page: boss index 25 becomes 5 and scrolls to 1, while normal index 14
  // stays 14 and scrolls to 0. The first twelve cells share one end of the list and the rest the
  // other.
  const int inPage = pick->index - (page == 0 ? 0 : NormalKnifeCount);
  if (auto* scroll = (page == 0 ? normalKnifeScrollRect_ : bossKnifeScrollRect_).Get()) {
    auto ref = engine::MakeRef(scroll);
    engine::Tweens::To<float>(
        scroll->Life(), [ref] { return ref.Get() ? ref.Get()->NormalizedPosition().y : 0.f; },
        [ref](float y) {
          if (auto* s = ref.Get()) s->SetNormalizedPosition({s->NormalizedPosition().x, y});
        },
        inPage <= 11 ? 1.f : 0.f, {.duration = 0.3f});
  }
}

engine::Task<> KnifeShopUI::WatchAd() {
  // The reward may arrive after the shop is gone. The callback therefore holds a reference: the
  // coins are added either way, and the countdown is refreshed only if the shop still exists.
  auto shop = engine::MakeRef(this);
  auto onReward = [shop] {
    engine::RunAsync([shop]() -> engine::Task<> {
      (void)co_await CurrencyManager::ReloadAccount();
      // Added after the awaited account reload has finished, so the reload does not run over the
      // new coins; its result is ignored.
      CurrencyManager::Instance().IncreaseCoin(50);
      if (auto* self = shop.Get()) self->adCountDown->UpdateAdCountDown().Forget();
    }).Forget();
  };
  // The ad is started and not awaited, so this routine ends at once and the coins come solely
  // through onReward.
  AdManager::Instance().ShowVideoRewardAsync(onReward, nullptr, "shopCoinRewardCD").Forget();
  co_return;
}

}  // namespace game
