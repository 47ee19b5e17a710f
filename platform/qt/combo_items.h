// The items of a combo box as the window system keeps them, read from its own
// list: each one becomes a QString only when the box shows or asks for it, so
// a list of 65535 entries is neither converted nor held twice to open the
// window. The window system tells the back end of every change to the list
// at once (TControl::Changed), and Show is called then, so the count the view
// knows is always the list's.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

class ComboItems : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The list the box shows from now on; null when its window let go of it.
  void Show(const std::vector<std::string>* items);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<std::string>* items_ = nullptr;
};
