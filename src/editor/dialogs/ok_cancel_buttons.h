#pragma once

class QDialog;
class QDialogButtonBox;

namespace yz::editor {

// "确定" and "取消" for one of the editor's dialogs, wired to accept and reject.
class OkCancelButtons {
public:
    static QDialogButtonBox* create(QDialog* dialog);
};

} // namespace yz::editor
