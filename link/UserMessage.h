#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace climate::link {

// A message box: text, caption, an OK button. The boxes have no owner window and do not block:
// the window and the timers go on while one is open, and `onClosed` runs once the user has
// dismissed it.
struct UserMessage {
    enum class Icon { None, Error };

    UserMessage() = default;
    UserMessage(std::string messageText, std::string messageCaption, Icon messageIcon = Icon::None)
        : text(std::move(messageText)), caption(std::move(messageCaption)), icon(messageIcon) {}

    std::string text;    // UTF-8
    std::string caption; // UTF-8
    Icon icon = Icon::None;
    // Optional detail behind the box's text (e.g. why a port could not be opened).
    std::string details;
    // Boxes that a timer can raise again and again without anyone acting (the test log's
    // failures, errors raised inside a tick) carry a key; while a box with the same key is open,
    // a further one is only counted, not shown.
    std::string repeatKey;
};

// A message box's two strings.
struct MessageText {
    const char* text;
    const char* caption;
};

// The box of a message without icon or key.
[[nodiscard]] inline UserMessage toUserMessage(const MessageText& message) {
    return UserMessage(message.text, message.caption);
}

// A question box: text, caption and a button per choice. Like a message box it has no owner
// window and does not block; the answer comes back through a callback.
struct UserQuestion {
    std::string text;                 // UTF-8
    std::string caption;              // UTF-8
    std::vector<std::string> choices; // the buttons' texts, in order (UTF-8)
    // What closing the box without a button (Escape, the title bar) chooses: the "Cancel".
    std::size_t cancelChoice = 0;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void show(const UserMessage& message, std::function<void()> onClosed = {}) = 0;
    // Shows `question`; `onChosen` runs once, with the index of the choice made. A presenter with
    // no one in front of it (a log, a benchmark) cannot ask: by default it takes the cancel choice
    // at once.
    virtual void ask(const UserQuestion& question, std::function<void(std::size_t)> onChosen) {
        if (onChosen) {
            onChosen(question.cancelChoice);
        }
    }
};

} // namespace climate::link
