#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace yz::notes {

class NameGenerator;
class RandomNameWindow;

// The menu command 随机取名: one window, its lists read on first use.
class NamesCommands : public QObject {
    Q_OBJECT
public:
    explicit NamesCommands(QWidget* window, QObject* parent = nullptr);
    ~NamesCommands() override;

    void showRandomNames();
    RandomNameWindow* randomNameWindow() const;

Q_SIGNALS:
    // From the window's "建为人物卡片".
    void cardRequested(const QString& name, const QString& gender, const QString& style);

private:
    QWidget* m_window;
    std::unique_ptr<NameGenerator> m_generator;
    QPointer<RandomNameWindow> m_names;
};

} // namespace yz::notes
