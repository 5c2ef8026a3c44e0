#include "main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace yz::app {

MainMenu::MainMenu(QMenuBar* bar) : m_bar(bar) {
    build();
}

QAction* MainMenu::action(const QString& pathOrText) const {
    if (QAction* a = m_actions.value(pathOrText))
        return a;
    return m_byText.value(pathOrText);
}

QMenu* MainMenu::menu(const QString& path) const {
    return m_menus.value(path);
}

QStringList MainMenu::entries(const QString& menuPath) const {
    QStringList out;
    const QMenu* m = menu(menuPath);
    if (!m)
        return out;
    for (const QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QMenu* MainMenu::addMenu(QMenu* parent, const QString& parentPath, const QString& text) {
    QMenu* m = parent ? parent->addMenu(text) : m_bar->addMenu(text);
    const QString path = parentPath.isEmpty() ? text : parentPath + QLatin1Char('/') + text;
    m_menus.insert(path, m);
    return m;
}

QAction* MainMenu::addItem(QMenu* menu, const QString& menuPath, const QString& text,
                           const QKeySequence& shortcut) {
    QAction* a = menu->addAction(text);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    m_actions.insert(menuPath + QLatin1Char('/') + text, a);
    if (m_byText.contains(text))
        m_byText.insert(text, nullptr);
    else
        m_byText.insert(text, a);
    return a;
}

void MainMenu::build() {
    struct Item {
        const char* text;
        QKeySequence shortcut = {};
    };
    // Adds items under one menu; "-" is a separator.
    auto items = [this](QMenu* m, const QString& path, std::initializer_list<Item> list) {
        for (const Item& item : list) {
            const QString text = QString::fromUtf8(item.text);
            if (text == QLatin1String("-"))
                m->addSeparator();
            else
                addItem(m, path, text, item.shortcut);
        }
    };
    auto sub = [](const QString& a, const QString& b) { return a + QLatin1Char('/') + b; };

    const QString file = QStringLiteral("文件(&F)");
    items(addMenu(nullptr, {}, file), file,
          {{"打开(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
           {"-"},
           {"保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
           {"另存为(&A)..."},
           {"-"},
           {"设置密码"},
           {"页面设置..."},
           {"打印设置"},
           {"打印"},
           {"打印预览"},
           {"-"},
           {"输出页面图像"},
           {"-"},
           {"退出(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q)}});

    const QString edit = QStringLiteral("编辑(&E)");
    items(addMenu(nullptr, {}, edit), edit,
          {{"撤消", QKeySequence(Qt::CTRL | Qt::Key_Z)},
           {"剪切", QKeySequence(Qt::CTRL | Qt::Key_X)},
           {"复制", QKeySequence(Qt::CTRL | Qt::Key_C)},
           {"粘贴", QKeySequence(Qt::CTRL | Qt::Key_V)},
           {"查找文本"},
           {"替换文本"},
           {"-"},
           {"全选", QKeySequence(Qt::CTRL | Qt::Key_A)},
           {"清除(&C)"}});

    const QString insert = QStringLiteral("插入(&I)");
    QMenu* insertMenu = addMenu(nullptr, {}, insert);
    items(insertMenu, insert, {{"时间和日期(&D)..."}, {"插入页码"}, {"图片..."}});
    const QString objects = sub(insert, QStringLiteral("对象"));
    items(addMenu(insertMenu, insert, QStringLiteral("对象")), objects,
          {{"按钮"},
           {"圆"},
           {"方形印章"},
           {"五角形"},
           {"圆型印章..."},
           {"文本框"},
           {"水印..."},
           {"图表..."},
           {"OLE对象"}});
    items(insertMenu, insert, {{"圆弧"}, {"插入文本"}, {"插入特殊符号"}});
    const QString headerFooter = sub(insert, QStringLiteral("插入页眉页脚"));
    items(addMenu(insertMenu, insert, QStringLiteral("插入页眉页脚")), headerFooter,
          {{"插入页眉"}, {"插入页脚"}, {"删除页眉"}, {"删除页脚"}});

    const QString format = QStringLiteral("格式(&O)");
    items(addMenu(nullptr, {}, format), format, {{"减小字体"}, {"字体..."}, {"段落..."}, {"背景图片..."}});

    const QString object = QStringLiteral("对象(&O)");
    items(addMenu(nullptr, {}, object), object,
          {{"底对齐"}, {"等宽"}, {"组合"}, {"上移一层"}, {"下移一层"}, {"水平等距"}});

    const QString table = QStringLiteral("表格(&T)");
    QMenu* tableMenu = addMenu(nullptr, {}, table);
    items(tableMenu, table, {{"是否为表格"}});
    const QString tableInsert = sub(table, QStringLiteral("插入"));
    items(addMenu(tableMenu, table, QStringLiteral("插入")), tableInsert,
          {{"表格..."}, {"-"}, {"行(在上方)"}, {"行(在下方)"}, {"-"}, {"列(在左侧)"}, {"列(在右侧)"}});
    const QString tableDelete = sub(table, QStringLiteral("删除"));
    items(addMenu(tableMenu, table, QStringLiteral("删除")), tableDelete, {{"当前行"}, {"当前列"}, {"-"}});
    items(tableMenu, table,
          {{"画表格线"},
           {"擦除表格线"},
           {"-"},
           {"可否横行合并"},
           {"可否纵向合并"},
           {"横行合并"},
           {"纵向合并"},
           {"-"},
           {"合并单元格"},
           {"拆分单元格"},
           {"-"},
           {"公式..."},
           {"排序..."}});

    const QString view = QStringLiteral("视图(&W)");
    items(addMenu(nullptr, {}, view), view, {{"视图格式"}, {"修订状态"}, {"打开修订对话框"}});
    action(sub(view, QStringLiteral("修订状态")))->setCheckable(true);

    const QString manage = QStringLiteral("管理(&W)");
    QMenu* manageMenu = addMenu(nullptr, {}, manage);
    items(manageMenu, manage, {{"稿费计算工具"}, {"显示书籍目录"}, {"一键复制内容"}, {"直接插省略号"}});
    const QString background = sub(manage, QStringLiteral("页面背景管理"));
    QMenu* backgroundMenu = addMenu(manageMenu, manage, QStringLiteral("页面背景管理"));
    const QString colours = sub(background, QStringLiteral("背景颜色"));
    items(addMenu(backgroundMenu, background, QStringLiteral("背景颜色")), colours,
          {{"白色"}, {"黑色"}, {"红色"}, {"绿色"}, {"蓝色"}, {"青色"}, {"灰色"}, {"紫色"}});
    items(backgroundMenu, background, {{"置纸型"}});
    const QString skins = sub(manage, QStringLiteral("更换底图皮肤"));
    items(addMenu(manageMenu, manage, QStringLiteral("更换底图皮肤")), skins,
          {{"加载底图包"}, {"灰蓝色"}, {"古言色"}, {"浅黄色"}, {"羊皮卷"}, {"黑灰色"}});
    // The author's day: history, export and the tools over a chapter's or a book's words.
    items(manageMenu, manage,
          {{"-"}, {"写作统计"}, {"导出书籍..."}, {"一键排版"}, {"全书查找替换..."}, {"敏感词检查"}});

    const QString cloud = QStringLiteral("云存(&T)");
    items(
        addMenu(nullptr, {}, cloud), cloud,
        {{"上传云备份"}, {"下载云备份"}, {"启动FTP配置"}, {"本地FTP上传"}, {"本地FTP下载"}, {"云备份设置…"}});

    const QString save = QStringLiteral("保存（&M）");
    items(addMenu(nullptr, {}, save), save,
          {{"已自动保存"}, {"定时保存"}, {"结束定时"}, {"手动保存"}, {"-"}, {"备份浏览"}});
    action(sub(save, QStringLiteral("定时保存")))->setCheckable(true);
    action(sub(save, QStringLiteral("结束定时")))->setCheckable(true);

    const QString mine = QStringLiteral("我的(&H)");
    items(addMenu(nullptr, {}, mine), mine,
          {{"个人中心"},
           {"前往官网"},
           {"更新下载"},
           {"BUG联系作者"},
           {"加入QQ群"},
           {"功能说明帮助"},
           {"打开数据文件夹"}});
}

} // namespace yz::app
