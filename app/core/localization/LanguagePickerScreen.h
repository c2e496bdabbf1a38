#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vrex {

struct LanguageChoice;

// The full page on which the user picks the application's language, or to follow the system. It
// closes itself after a choice. Needs a ProviderScope above it (localeProvider).
class LanguagePickerScreen : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePickerScreen(QWidget* parent = nullptr);

private:
    void showChoices(const std::vector<LanguageChoice>& choices);
    void choose(const LanguageChoice& choice);

    QVBoxLayout* list_;
};

}  // namespace vrex
