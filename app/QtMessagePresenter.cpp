#include "QtMessagePresenter.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace climate::app {

using namespace climate::link;

QtMessagePresenter::QtMessagePresenter(QObject* parent) : QObject(parent) {}

QtMessagePresenter::~QtMessagePresenter() = default;

int QtMessagePresenter::suppressedCount(const std::string& repeatKey) const {
    const auto it = m_repeats.find(repeatKey);
    return it == m_repeats.end() ? 0 : it->second.suppressed;
}

void QtMessagePresenter::show(const UserMessage& message, std::function<void()> onClosed) {
    if (!message.repeatKey.empty()) {
        RepeatState& repeat = m_repeats[message.repeatKey];
        if (repeat.open) {
            ++repeat.suppressed;
            return;
        }
        repeat.open = true;
    }

    // No parent: the box belongs to no window, like the controller tool's boxes always did.
    auto* box = new QMessageBox(message.icon == UserMessage::Icon::Error ? QMessageBox::Critical
                                                                         : QMessageBox::NoIcon,
                                QString::fromStdString(message.caption),
                                QString::fromStdString(message.text), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!message.details.empty()) {
        box->setDetailedText(QString::fromStdString(message.details));
    }
    ++m_openBoxes;
    const std::string key = message.repeatKey;
    connect(box, &QMessageBox::finished, this, [this, key, onClosed = std::move(onClosed)] {
        --m_openBoxes;
        if (!key.empty()) {
            m_repeats[key].open = false;
        }
        if (onClosed) {
            onClosed();
        }
    });
    box->show();
    emit boxShown(box);
}

void QtMessagePresenter::ask(const UserQuestion& question,
                             std::function<void(std::size_t)> onChosen) {
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromStdString(question.caption),
                                QString::fromStdString(question.text));
    box->setObjectName(QStringLiteral("questionBox"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < question.choices.size(); ++i) {
        const bool cancel = i == question.cancelChoice;
        QPushButton* button =
            box->addButton(QString::fromStdString(question.choices[i]),
                           cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (cancel) {
            box->setEscapeButton(button);
        }
        buttons.push_back(button);
    }
    if (!buttons.empty()) {
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    }
    ++m_openBoxes;
    const std::size_t cancelChoice = question.cancelChoice;
    connect(box, &QMessageBox::finished, this,
            [this, box, buttons, cancelChoice, onChosen = std::move(onChosen)] {
                --m_openBoxes;
                // Closed without a button (the title bar): the cancel choice.
                const auto chosen = std::find(buttons.begin(), buttons.end(), box->clickedButton());
                if (onChosen) {
                    onChosen(chosen == buttons.end()
                                 ? cancelChoice
                                 : static_cast<std::size_t>(chosen - buttons.begin()));
                }
            });
    box->show();
    emit boxShown(box);
}

} // namespace climate::app
