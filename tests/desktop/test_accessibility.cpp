// A screen reader's view of the program: every control an author can reach
// has a Chinese name and a description.
#include "app_fixture.h"
#include "platform/dialog_prompter.h"

#include "appearance/appearance_commands.h"
#include "appearance/zoom_window.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "royalty/royalty_window.h"
#include "royalty/royalty_window_host.h"

#include <QAccessible>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

bool isInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Link:
    case QAccessible::PageTabList:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

bool hasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// Interactive controls of `root` (visible ones only) without a Chinese name
// or without a description, as "objectName (role): what is missing".
void walk(QAccessibleInterface* node, QStringList* faults, int depth = 0) {
    if (!node || depth > 40 || node->state().invisible)
        return;
    if (isInteractive(node->role())) {
        QObject* object = node->object();
        const QString who = (object ? object->objectName() + QLatin1Char('/') +
                                          QString::fromLatin1(object->metaObject()->className())
                                    : QStringLiteral("?")) +
                            QStringLiteral(" role ") + QString::number(node->role());
        const QString name = node->text(QAccessible::Name);
        if (!hasChinese(name) && name != QStringLiteral("%"))
            faults->append(who + QStringLiteral(": no Chinese name (") + name + QLatin1Char(')'));
        // Qt reads a tab bar out as its current tab, which has no description of its own.
        else if (node->text(QAccessible::Description).isEmpty() && node->role() != QAccessible::PageTabList)
            faults->append(who + QStringLiteral(": no description (") + name + QLatin1Char(')'));
    }
    // Rows and cells of views are read through their view; the view itself counts.
    if (node->role() == QAccessible::Tree || node->role() == QAccessible::Table ||
        node->role() == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), faults, depth + 1);
}

QStringList faultsOf(QWidget* window) {
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(window), &faults);
    return faults;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyControlHasANameAndDescription() {
        AppFixture fx;
        fx.app->catalog()->showCatalog();
        fx.app->royalty()->showOrRaise();
        QStringList faults;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                faults += faultsOf(top);
        yz::appearance::ZoomWindow zoom(fx.editor(), fx.window());
        zoom.show();
        faults += faultsOf(&zoom);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The page, where the author types, is read as such.
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(fx.editor()->textView());
        QVERIFY(page);
        QVERIFY(hasChinese(page->text(QAccessible::Name)));
        QVERIFY(!page->text(QAccessible::Description).isEmpty());
    }

    // Tab moves through the catalog as the eye reads it.
    void catalogTabOrderFollowsTheLayout() {
        AppFixture fx;
        fx.app->catalog()->showCatalog();
        QWidget* window = fx.app->catalog()->catalogWindow();
        QStringList order;
        QWidget* at = window->findChild<QWidget*>(QStringLiteral("树型框1"));
        for (int i = 0; i < 11 && at; ++i) {
            order << at->objectName();
            at = at->nextInFocusChain();
            while (at && at != window && (at->focusPolicy() & Qt::TabFocus) == 0)
                at = at->nextInFocusChain();
        }
        QCOMPARE(order,
                 (QStringList{"树型框1", "名称编辑框", "确认修改按钮", "序号编辑框", "加书按钮", "加卷按钮",
                              "加章按钮", "上移按钮", "下移按钮", "删除按钮", "隐藏按钮"}));
    }

    // A one-word answer under its caption: the box leaves the title bar room
    // for the caption beside the window manager's buttons.
    void messageBoxFitsItsCaption() {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), QStringLiteral("上传备份成功！"),
                        QMessageBox::Ok);
        yz::DialogPrompter::widenForCaption(&box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.width() >= box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
