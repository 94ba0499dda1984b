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
// chosen (by a click on its tab or by SetActivePage).
class TPageControl : public Fl_Tabs, public TWinControl {
 public:
  TPageControl(TComponent* owner, TWinControl* parent);

  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);  // a page of another control throws std::invalid_argument

 private:
  Area ClientArea() const override;
  bool HoldsPages() const override { return true; }
  void Adopt(TControl& child) override;
  int TabHeight() const;
};

// A page of a page control, filling the area below the tabs; its caption is
// the tab's text. It holds controls.
class TTabSheet : public Fl_Group, public TWinControl {
 public:
  TTabSheet(TComponent* owner, TPageControl* page_control);

  TPageControl* PageControl() const { return page_control_; }

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption);

 private:
  TPageControl* page_control_;
};

}  // namespace forms
