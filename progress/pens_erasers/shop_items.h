// The pen and eraser shop lists: one item per catalogue entry, built once
// when the list is first shown; a tap buys (100 gems) or chooses the item.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace progress {

// What the pen and eraser items share: their frame, icon, chosen mark and
// price label, and their catalogue index.
struct ShopItemFields {
  engine::Ref<engine::UIImage> imgKhung;     // frame
  engine::Ref<engine::UIImage> imgIcon;      // the item's picture
  engine::Ref<engine::GameObject> imgSelectd;  // mark of the chosen item
  engine::Ref<engine::GameObject> txtPrice;    // price label, shown while locked
  // Frame pictures (sprite names); an empty one leaves the frame as it is.
  std::string sprKhungLock;
  std::string sprKhungSelected;  // declared, not used: the chosen mark carries its own picture
  std::string sprKhungUnlock;
  int id = 0;
};

class ItemPen : public engine::Behaviour<ItemPen>, public ShopItemFields {
 public:
  void Init();
  void ClickSelected();
};

class ItemEraser : public engine::Behaviour<ItemEraser>, public ShopItemFields {
 public:
  void Init();
  void ClickSelected();
};

class UIPenColtroller : public engine::Behaviour<UIPenColtroller> {
 public:
  std::vector<engine::Ref<ItemPen>> listItemPen;
  engine::Ref<engine::GameObject> itemPenPrefab;  // item template
  engine::Ref<engine::GameObject> content;        // the list's container
  engine::Ref<engine::GameObject> contentAnim;    // not used

  void on_enable() override;
  void Refresh();
};

class UIEraserColtroller : public engine::Behaviour<UIEraserColtroller> {
 public:
  std::vector<engine::Ref<ItemEraser>> listItemEraser;
  engine::Ref<engine::GameObject> itemEraserPrefab;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> contentAnim;  // not used

  void on_enable() override;
  void Refresh();
};

// Items are laid out in rows of this many under `content`, this far apart
// (reference pixels), from its top edge down.
inline constexpr int kShopColumns = 3;
inline constexpr float kShopGap = 30.0f;
// The price every item that is not owned costs, in gems.
inline constexpr int kShopPrice = 100;

}  // namespace progress
