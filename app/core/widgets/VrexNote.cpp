/*
 * Turns a message and its options into a router::Note whose content is a factory for the
 * icon-and-text row, and lets errors be reported the same way from code that cannot wait.
 * showErrorNote builds its note with vrexNote and hands it to the router in a coroutine nobody
 * awaits.
 */
#include "core/widgets/VrexNote.h"

#include "core/utils/UncaughtErrors.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>

namespace vrex {

namespace {
namespace noteMetrics {
constexpr int iconSize = 19;
constexpr int gap = 10;
}  // namespace noteMetrics
}  // namespace

router::Note vrexNote(QString message, VrexNoteOptions options)
{
    router::Note note;
    note.message = message;
    note.action = options.action;
    note.duration = options.duration;
    const bool error = options.error;
    const QIcon icon = options.icon.value_or(glyphIcon(error ? Glyph::errorOutline : Glyph::checkCircleOutline));
    // Captures copies only, since the row is built after vrexNote has returned. Each call makes a
    // new row without a parent, so the caller has to take it over.
    note.content = [message, icon, error]() -> QWidget* {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("vrexNote"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(noteMetrics::gap);
        layout->addWidget(new IconView(icon, noteMetrics::iconSize, [error](const AppTheme&) {
            return error ? brand::errorRed : brand::blue;
        }), 0, Qt::AlignVCenter);
        layout->addWidget(new StyledText(message, [](const AppTheme& t) { return t.note.text; }), 1);
        return row;
    };
    return note;
}

void WindowErrorNotes::showErrorNote(const QString& text)
{
    // The text goes in as a by-value parameter, not a capture: the coroutine keeps its parameters,
    // while the lambda and the caller's string may be gone when it resumes.
    runUnawaited([](QString message) -> QCoro::Task<> {
        router::Note note = vrexNote(message, {.error = true});
        co_await router::showNote(std::move(note));
    }(text));
}

}  // namespace vrex
