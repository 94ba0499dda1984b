// Page controls and their tab sheets.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Tabs.H>

#include <string>
#include <string_view>

#include "forms/base.h"
#include "forms/control.h"

namespace forms {

class TTabSheet;

// Tabs along the top and the page of the chosen tab below them. It holds only
// tab sheets, in creation order, and shows the first one until another is
// chosen: by a click on its tab, by SetActivePage, by Left, Right, Home and
// End while the tabs have the focus, or by Ctrl+Tab (Ctrl+Page Down) and
// Ctrl+Shift+Tab (Ctrl+Page Up) for the next and previous page, round, while
// the focus is anywhere in the control. The focus then stays on the tabs if
// they had it, and otherwise goes to the new page's first control.
class TPageControl : public Fl_Tabs, public TWinControl {
 public:
  TPageControl(TComponent* owner, TWinControl* parent);

  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);  // a page of another control throws std::invalid_argument

  bool TabStop() const override { return true; }

 protected:
  int handle(int event) override;

 private:
  Area ClientArea() const override;
  bool HoldsPages() const override { return true; }
  void Adopt(TControl& child) override;
  int TabHeight() const;
  // The page the key asks for, or -1 for a key that chooses none.
  int PageForKey() const;
  // Brings page `index` to the front as the user chose it.
  void ChoosePage(int index);
};

// A page of a page control, filling the area below the tabs; its caption is
// the tab's text. It holds controls.
class TTabSheet : public TControlGroup, public TWinControl {
 public:
  TTabSheet(TComponent* owner, TPageControl* page_control);

  TPageControl* PageControl() const { return page_control_; }

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption);

 private:
  TPageControl* page_control_;
};

}  // namespace forms
