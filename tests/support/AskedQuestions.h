#pragma once

#include "link/UserMessage.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The questions a test's presenter was asked, each open until the test answers it as the user
// would, by pressing one of its buttons.
class AskedQuestions {
public:
    struct Asked {
        climate::link::UserQuestion question;
        std::function<void(std::size_t)> onChosen;
        bool answered = false;
    };

    void ask(const climate::link::UserQuestion& question,
             std::function<void(std::size_t)> onChosen) {
        m_asked.push_back({question, std::move(onChosen), false});
    }

    // Every question asked, oldest first.
    [[nodiscard]] const std::vector<Asked>& all() const { return m_asked; }
    [[nodiscard]] std::size_t size() const { return m_asked.size(); }
    [[nodiscard]] const climate::link::UserQuestion& operator[](std::size_t index) const {
        return m_asked.at(index).question;
    }
    [[nodiscard]] std::size_t openCount() const {
        return static_cast<std::size_t>(std::ranges::count(m_asked, false, &Asked::answered));
    }

    // Presses button `choice` of question `index`: its callback runs, once. Answering it again
    // does nothing; a choice the question does not offer throws std::out_of_range.
    void answer(std::size_t index, std::size_t choice) {
        Asked& asked = m_asked.at(index);
        if (asked.answered) {
            return;
        }
        if (choice >= asked.question.choices.size()) {
            throw std::out_of_range("the question has no choice " + std::to_string(choice));
        }
        asked.answered = true;
        // The callback may ask again, which moves the vector: take it out first.
        const std::function<void(std::size_t)> onChosen = std::exchange(asked.onChosen, nullptr);
        if (onChosen) {
            onChosen(choice);
        }
    }
    // The same, by the button's text.
    void answer(std::size_t index, const std::string& choice) {
        const std::vector<std::string>& choices = m_asked.at(index).question.choices;
        const auto found = std::ranges::find(choices, choice);
        if (found == choices.end()) {
            throw std::out_of_range("the question has no button \"" + choice + "\"");
        }
        answer(index, static_cast<std::size_t>(found - choices.begin()));
    }
    // Closes question `index` without a button (Escape): its cancel choice.
    void dismiss(std::size_t index) { answer(index, m_asked.at(index).question.cancelChoice); }

private:
    std::vector<Asked> m_asked;
};
