#pragma once
// Horizontal pages the size of the view; a drag past the threshold turns one page.
#include <functional>
#include <vector>

#include "ui/scroll_panel.h"

namespace eng {

class PagePanel : public ScrollPanel {
 public:
  using PageTurnHandler = std::function<void(PagePanel*)>;

  static PagePanel* create();
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::PageView; }

  void addPage(Node* page);
  void insertPage(Node* page, int index);
  void removePage(Node* page);
  void removePageAt(int index);
  void removeAllPages();
  const std::vector<Node*>& getPages() const { return pages_; }
  Node* getPage(int index) const;
  size_t getPageCount() const { return pages_.size(); }

  int getCurrentPageIndex() const { return current_; }
  // Jumps there at once, without the page-turn event.
  void setCurrentPageIndex(int index);
  // Glides there; the page-turn event follows when the index changes.
  void scrollToPage(int index, float time = 0.3f);

  // Points of horizontal drag a release needs to turn the page (default: half the view width).
  void setCustomScrollThreshold(float points);
  float getCustomScrollThreshold() const { return threshold_; }
  void setUsingCustomScrollThreshold(bool on) { useThreshold_ = on; }
  bool isUsingCustomScrollThreshold() const { return useThreshold_; }

  // Called when the current page index changes after a drag or scrollToPage.
  void setPageTurnHandler(PageTurnHandler h) { pageHandler_ = std::move(h); }

  // Children added to a page view become pages.
  void addChild(Node* child) override { addPage(child); }
  void addChild(Node* child, int /*z*/) override { addPage(child); }
  void addChild(Node* child, int z, int tag) override;
  void addChild(Node* child, int z, const std::string& name) override;
  void setContentSize(const Size& s) override;

 protected:
  PagePanel() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void dragEnded() override;
  void layoutPages();
  void turnTo(int index, float time);

  std::vector<Node*> pages_;  // children of the inner container
  int current_ = 0;
  float threshold_ = 0;
  bool useThreshold_ = false;
  PageTurnHandler pageHandler_;
};

}  // namespace eng
