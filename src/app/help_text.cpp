/*
 * Holds the help file's text as a list of lines, with empty entries for blank lines, and turns it
 * into the bytes written to disk. Numbered sub-items of the cloud and backup sections carry the
 * sub prefix, and planned features the plan prefix. bytes joins the lines with CR LF and passes
 * the result to GbkText::encode.
 */
#include "help_text.h"

#include "platform/gbk_text.h"

namespace yz::app {

// This is the text that writeHelpFileIfMissing puts into the data folder. The help window shows
// Manual::markdown instead, so a change here does not reach it.
QStringList HelpText::lines() {
    const QString sub = QStringLiteral("       "); // seven blanks before numbered sub-lines
    const QString plan = QStringLiteral("    ");   // four blanks before planned features
    // Each element becomes one line of the file. QString() entries give empty lines, and the
    // breaks inside a long element are only source wrapping, since adjacent literals join into one
    // string.
    return {
        QStringLiteral("砚舟帮助文档——功能说明"),
        QString(),
        QStringLiteral("发布日期：2026年12月"),
        QStringLiteral("版本：1.0    版权所有：砚舟工作室"),
        QStringLiteral(
            "砚舟是一款为网络小说作者打造的写作工具：写作区与常见文字处理软件一样排版分页，"
            "自动保存与自动备份、手动保存、定时保存、回车备份、失焦与关闭备份等多种保存和备份方式，"
            "让每一个字都不会丢失。安装版（deb 软件包）把数据保存在 ~/.local/share/砚舟/砚舟 中；"
            "便携版无需安装，复制到任意可写的文件夹即可运行，数据保存在程序旁的“砚舟”文件夹中；"
            "用 yanzhou --data 文件夹 "
            "启动时数据在该文件夹下的“砚舟”中。菜单“我的”中的“打开数据文件夹”打开正在使用的"
            "数据文件夹，按 F1 看完整的使用手册。"),
        QString(),
        QString(),
        QStringLiteral("功能介绍："),
        QStringLiteral("+ "
                       "基础：主窗口中央是分页的写作区，左下角的工作表标签显示本章字数，窗口标题随时显示当前"
                       "书、卷、章与今日字数，状态栏显示今日新增字数与每日目标。"),
        QStringLiteral(
            "+ "
            "插入：插入时间和日期、页码、图片、按钮、圆、印章、五角形、文本框、水印、图表、OLE对象、"
            "圆弧、文本、特殊符号和页眉页脚。"),
        QStringLiteral(
            "+ 文件：新建、打开、保存、另存为、设置密码、页面设置、打印设置、打印、打印预览、输出页面"
            "图像和退出。"),
        QStringLiteral("+ 格式：减小字体、字体、段落和背景图片。"),
        QStringLiteral("+ 编辑：撤消、重做、剪切、复制、粘贴、查找、替换、全选和清除。"),
        QStringLiteral("+ 对象：对选中的对象进行底对齐、等宽、组合、上移一层、下移一层和水平等距。"),
        QStringLiteral("+ 表格：插入和删除行列、画表格线、擦除表格线、合并与拆分单元格、公式和排序。"),
        QStringLiteral(
            "+ 视图：视图格式可用滑块或输入数值调整显示比例（10%至400%），修订状态和修订对话框，"
            "专注模式（F11）、小黑屋、打字机滚动、全屏显示，设定集、标出设定名称、大纲面板和大纲视图。"),
        QStringLiteral(
            "+ 管理：稿费计算工具、显示书籍目录、一键复制内容、直接插省略号、页面背景管理（背景颜色、"
            "置纸型）、更换底图皮肤（加载底图包和五种底图）、写作统计、导出书籍、一键排版、全书查找替换"
            "、敏感词检查和随机取名。"),
        QStringLiteral("+ 云存：把整个书籍文件夹压缩成一个备份包上传或下载，有两种方式："),
        sub + QStringLiteral(
                  "1、云端FTP空间：先在“云备份设置…”中填写服务器，再上传云备份、下载云备份；传输在后台"
                  "进行，可以取消。"),
        sub + QStringLiteral(
                  "2、本地FTP服务器：先用“启动FTP配置”打开本机的FTP本地服务器，设置好账号、密码和访问"
                  "目录并启动服务，再本地FTP上传或下载。"),
        QStringLiteral("+ 保存：章节在写作时自动保存，另有多种备份，全部放在数据文件夹的“备份”文件夹中："),
        sub + QStringLiteral("1、自动保存：每十秒、每次单击和回车都保存本章，并写一份自动备份。"),
        sub + QStringLiteral("2、手动保存：菜单“手动保存”随时写一份手动备份。"),
        sub + QStringLiteral("3、定时保存：开启后每5分钟写一份带时间的定时备份，“结束定时”停止。"),
        sub + QStringLiteral("4、回车备份：每次回车写两份回车备份。"),
        sub + QStringLiteral("5、失焦与关闭备份：切换到其他窗口时写胶囊备份，关闭程序时再写一份；“备份浏览”"
                             "查看和恢复全部副本。"),
        QStringLiteral("+ 我的：前往官网、更新下载、BUG联系作者、加入QQ群、功能说明帮助、打开数据文件夹和关于"
                       "砚舟。"),
        QStringLiteral(
            "+ 字数统计：本章字数显示在页眉页脚、窗口顶部和左下角。窗口顶部的“今日字数”是上次关闭程序时"
            "记下的数加上编辑器中文档的字数，关闭程序时记下；同一篇文档（章节、文件或草稿）再次打开时只计一次"
            "，"
            "它增加或减少的字数才计入。状态栏的“今日新增”是今天实际新写的字数（粘贴的另计），每天从零算起。"),
        QStringLiteral("+ 加书：在目录中新建一本书（第一次使用时请先加书、加卷、加章）。"),
        QStringLiteral("+ 加卷：在选中的书中新建一卷（第一次使用时请先加书、加卷、加章）。"),
        QStringLiteral("+ 加章：在选中的卷中新建一章（第一次使用时请先加书、加卷、加章）。"),
        QStringLiteral("+ 修改：选中书、卷或章，在下方输入新名字后点“确认修改”。"),
        QStringLiteral("+ 上下移动：选中书、卷或章后点“上移”“下移”调整顺序。"),
        QStringLiteral("+ 删除：选中书、卷或章后点“删除”，删除前会询问；删除的内容进入回收站，可以恢复。"),
        QString(),
        QStringLiteral("版本预告（下一版本：1.2）"),
        plan + QStringLiteral("1、导出为Word文档（.docx）。"),
        plan + QStringLiteral("2、整个界面的深色主题。"),
        plan + QStringLiteral("3、错别字检查。"),
        plan + QStringLiteral("4、朗读本章。"),
        plan + QStringLiteral("5、简繁转换。"),
        plan + QStringLiteral("6、导入整本TXT小说，自动分卷分章。"),
        plan + QStringLiteral("7、云备份定时自动上传。"),
        plan + QStringLiteral("8、目录中一次选中多章，一起移动或删除。"),
    };
}

// CR LF goes between lines only, so the last line has no break after it. For example, three lines
// A, B and C become A, CR LF, B, CR LF, C before encoding.
QByteArray HelpText::bytes() {
    return GbkText::encode(lines().join(QStringLiteral("\r\n")));
}

} // namespace yz::app
