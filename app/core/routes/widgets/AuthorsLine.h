#pragma once

// A route's authors on one line: their first names with their supporter badges (from each
// author's live profile), as many as fit the width, then "and 2 more" for the rest, or "Anna, Bob
// and Cyril" when all fit; a trailing text closes the line. What still overflows ends in "…"; the
// first name always shows. The line keeps the height of one line of text (at least the badge's), so
// a row holding it does not jump when badges load. No authors: nothing (zero size).
//
//     auto* line = new AuthorsLine(authorsOf(route), [](const AppTheme& t) { return t.text.bodySmall; });
#include "core/routes/widgets/AuthorsLineFit.h"
#include "core/social/people/AuthorRef.h"
#include "core/theme/AppTheme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class AuthorsLine : public QWidget {
    Q_OBJECT
public:
    using StyleOf = std::function<TextStyle(const AppTheme&)>;

    AuthorsLine(std::vector<AuthorRef> authors, StyleOf style, QString trailing = {},
                double badgeSize = authorsLineMetrics::badgeSize, QWidget* parent = nullptr);
    ~AuthorsLine() override;

    void setAuthors(std::vector<AuthorRef> authors);
    void setTrailing(QString trailing);

    const std::vector<AuthorRef>& authors() const { return authors_; }
    // The supporter badge of the author at the index now (none while the profile loads or without one).
    const SupportTier* badgeOf(size_t index) const;
    // The line as laid out at the current width.
    const AuthorsLineLayout& line() const { return line_; }
    int shownCount() const { return line_.shown; }
    // The height the line keeps: one line of text in its style, at least the badge's size.
    int reservedHeight() const;

    // Every name on one line.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watchProfiles();
    // The names, badges, words or style changed: measured again, at every width and at this one.
    void refit();
    void fitToWidth();
    std::vector<AuthorsLineName> shownNames() const;
    AuthorsLineWords words() const;
    TextStyle style() const;

    std::vector<AuthorRef> authors_;
    StyleOf styleOf_;
    QString trailing_;
    double badgeSize_;
    std::vector<const SupportTier*> badges_;
    std::vector<QPointer<QObject>> profileWatches_;
    AuthorsLineLayout line_;
    double naturalWidth_ = 0;
};

}  // namespace vrex
