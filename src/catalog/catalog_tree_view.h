#pragma once

#include <QTreeView>

namespace yz::catalog {

class CatalogModel;

// The catalog tree `树型框1`: shows the model and keeps its expanded branches
// and its selection in step with it both ways. Labels are not edited in place.
// Only a click, the keyboard or a command selects an item: the view's own
// habits of making an item current when it gets the focus, or when the
// current row is removed, never reach the model.
class CatalogTreeView : public QTreeView {
    Q_OBJECT
public:
    CatalogTreeView(CatalogModel* model, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    void applyExpansions();
    void showCurrent(int index);

    CatalogModel* m_catalog;
    bool m_syncing = false;
};

} // namespace yz::catalog
