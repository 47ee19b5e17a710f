// The Qt window of one TWindow, its peer: the widgets its template names,
// placed in dialog units of its font. It only shows the window system's state
// and reports what the user did; every key goes to the window system first.
#pragma once

#include <QDialog>
#include <QPointer>
#include <unordered_map>
#include <vector>

#include "platform/qt/qt_units.h"
#include "platform/window_system/window.h"
#include "platform/window_system/window_peer.h"

class ComboItems;
class QWindow;

class QtWindow : public QDialog, public WindowPeer {
 public:
  // Builds w's window from its template over parent (its owner's window, or none).
  QtWindow(TWindow& w, QWidget* parent);

  TWindow* Win() const { return win_; }
  // The window system let go of the window: nothing more is reported.
  void Forget();

  // Runs a report to the window system; false when the window is gone after it.
  template <class F>
  bool Report(F&& f) {
    if (!win_) return false;
    QPointer<QtWindow> self(this);
    f(*win_);
    return self && win_;
  }

  QWidget* WidgetFor(const TControl& c) const;

  // WindowPeer
  void Refresh(TControl& c) override;
  void FocusChanged() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override {}
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* Build(TControl& c, QObject* keys, QWidget* holder);
  // Places the controls for the window's size; a sizable window's follow it.
  void Layout();
  // Undoes what Qt's own frame may do to a box: minimize it, or maximize it.
  void StateChanged(Qt::WindowState state);

  TWindow* win_;
  BaseUnits units_;
  std::unordered_map<const TControl*, QWidget*> widgets_;
  std::vector<ComboItems*> lists_;  // each combo box's items, children of the boxes
  QPointer<QWindow> watched_;       // the QWindow whose state is followed
  std::vector<int> groups_;  // the group box each control stands in, by template index; -1: none
};

// The Qt window and widgets of a window system's window and control, or null.
QtWindow* QtWindowOf(const TWindow& w);
QWidget* QtWidgetOf(const TControl& c);
