// The forms layer: windows and desktop controls on FLTK 1.3, built and
// wired the way a form designer lays them out.
//
//   application.h  TApplication and Application: forms, message loop
//   form.h         TForm: a window with OnCreate, OnDestroy, OnShow, OnClose
//   control.h      TControl, TWinControl: bounds, alignment, fonts, tab order
//   controls.h     TPanel, TLabel, TGroupBox, TButton, TEdit, TCheckBox
//   lists.h        TStrings, TListBox, TCheckListBox
//   pages.h        TPageControl, TTabSheet
//   dialogs.h      ShowMessage
//
// Everything runs on the one thread that made the application. Handlers run
// from FLTK's callbacks through one dispatch: an exception that escapes a
// handler is shown in an error box titled with the application's title, the
// handler ends there and the program goes on.
#pragma once

#include "forms/application.h"
#include "forms/base.h"
#include "forms/control.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/form.h"
#include "forms/lists.h"
#include "forms/pages.h"
