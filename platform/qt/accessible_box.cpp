/*
 * Gives Qt's accessibility layer its own reading of combo boxes. Once installed, the factory wraps
 * each box Qt asks about in an interface that reads name, value, children and actions from the
 * live widget at every query. The shortcut takes another way: SetAccessibleKey leaves it on the
 * widget as a property, and the interface finds it there when asked.
 */
#include "platform/qt/accessible_box.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {

constexpr const char* kKeyProperty = "tolvarekAccessibleKey";

class AccessibleBox : public QAccessibleWidget {
 public:
  explicit AccessibleBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  // Null once the widget is destroyed, since the interface can outlive it; the methods below test
  // for that before they touch the box.
  QComboBox* Box() const { return qobject_cast<QComboBox*>(object()); }

  // Its list, and its field where it has one.
  int childCount() const override {
    QComboBox* box = Box();
    return box ? (box->isEditable() ? 2 : 1) : 0;
  }
  // Index 0 is the list and 1 the field, the numbering childCount and indexOfChild keep too.
  QAccessibleInterface* child(int index) const override {
    QComboBox* box = Box();
    if (!box) return nullptr;
    if (index == 0) return QAccessible::queryAccessibleInterface(box->view());
    if (index == 1 && box->isEditable())
      return QAccessible::queryAccessibleInterface(box->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    QComboBox* box = Box();
    if (!box || !c) return -1;
    if (c->object() == box->view()) return 0;
    if (box->isEditable() && c->object() == box->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QComboBox* box = Box();
    if (box && box->isEditable() && box->lineEdit()->rect().contains(x, y)) return child(1);
    return nullptr;
  }
  // The box takes the focus for its field, which a reader reads.
  QAccessibleInterface* focusChild() const override {
    QComboBox* box = Box();
    return box && box->isEditable() ? child(1) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    QComboBox* box = Box();
    if (!box) return {};
    switch (t) {
      case QAccessible::Value:
        return box->isEditable() ? box->lineEdit()->text() : box->currentText();
      case QAccessible::Accelerator:
        return box->property(kKeyProperty).toString();
      case QAccessible::Name:
        // A set name wins over the content: a box named "Event" with "12" typed in it gives
        // "Event" here and "12" as its Value.
        if (!box->accessibleName().isEmpty()) return box->accessibleName();
        return box->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  QString localizedActionDescription(const QString& action) const override {
    if (action == showMenuAction() || action == pressAction())
      return QComboBox::tr("Open the combo box selection popup");
    return {};
  }
  void doAction(const QString& action) override {
    QComboBox* box = Box();
    if (!box) return;
    if (action != showMenuAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // Both actions toggle, so a second press closes the open list.
    if (box->view()->isVisible())
      box->hidePopup();
    else
      box->showPopup();
  }
  // Every action is reached by the box's letter, which moves the focus to it.
  QStringList keyBindingsForAction(const QString&) const override {
    const QString key = text(QAccessible::Accelerator);
    return key.isEmpty() ? QStringList() : QStringList{key};
  }
};

// Qt tries the object's own class name, then those of its base classes, so a subclass can arrive
// here too; null lets the search go on.
QAccessibleInterface* BoxFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox")) return nullptr;
  auto* box = qobject_cast<QComboBox*>(object);
  return box ? new AccessibleBox(box) : nullptr;
}

}  // namespace

void InstallAccessibleBoxes() {
  // The initializer of a local static runs once, so further calls install nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(BoxFactory);
    return true;
  }();
  (void)installed;
}

void SetAccessibleKey(QComboBox* box, const QString& key) {
  box->setProperty(kKeyProperty, key);
}
