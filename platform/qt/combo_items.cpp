/*
 * Serves a borrowed list of strings to a combo box, converting a row only when asked for it.
 */
#include "platform/qt/combo_items.h"

#include "platform/qt/qt_units.h"

void ComboItems::Show(const std::vector<std::string>* items) {
  beginResetModel();
  items_ = items;
  endResetModel();
}

int ComboItems::rowCount(const QModelIndex& parent) const {
  // Rows have no children: a valid parent gives 0.
  return parent.isValid() || !items_ ? 0 : static_cast<int>(items_->size());
}

QVariant ComboItems::data(const QModelIndex& index, int role) const {
  if (!items_ || !index.isValid() || index.row() >= rowCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return Q((*items_)[static_cast<size_t>(index.row())]);
}
