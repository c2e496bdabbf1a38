#pragma once

// The frame the wall and area forms are built in: the frosted app bar with a one-line title over a
// scrolling column that keeps the content side padding of its width, on the theme's background.
// The section headings and muted hints of these forms are made here too, so that they read alike.
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace vrex {

class StyledText;

namespace wallFormMetrics {
inline constexpr double maxContentWidth = 720;
inline constexpr int paddingTop = 16;
inline constexpr int paddingBottom = 32;
// Between the fields of the column.
inline constexpr int fieldGap = 16;
// Before a section with a heading (and before the final button).
inline constexpr int sectionGap = 24;
// A heading, its hint, and what they introduce.
inline constexpr int headingGap = 6;
inline constexpr int hintGap = 12;
}  // namespace wallFormMetrics

struct WallFormPageNames {
    QString title;
    QString scroll;
    QString body;
};

class WallFormPage : public QWidget {
public:
    explicit WallFormPage(const WallFormPageNames& names, QWidget* parent = nullptr);
    ~WallFormPage() override;

    // The app bar's title (its text follows the page's language, set by the page).
    StyledText* titleText() const { return title_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The widget inside the scroll area; the page's controls are its children.
    QWidget* formBody() const { return body_; }
    // The column of the body: fields at fieldGap, margins following the view width.
    QVBoxLayout* formColumn() const { return column_; }
    // Adds the extra room that sets a new section apart from the field above it.
    void addSectionGap();

    // What the unsaved-changes guard asks of the form.
    virtual bool isDirty() const = 0;
    // Validates and saves; true when saved. Closes the page after a success when `close` is set.
    virtual QCoro::Task<bool> save(bool close = true) = 0;

private:
    StyledText* title_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// The form inside the unsaved-changes guard: leaving a dirty form asks to save (the form's save,
// without closing twice), discard or stay. The guard is the page the route shows.
QWidget* guardedWallForm(WallFormPage* form, const QString& objectName);

// A form section's heading (as the photos' and opening hours' sections read).
StyledText* wallFormHeading(QWidget* parent);
// The muted explanation under a heading, or under a control.
StyledText* wallFormHint(QWidget* parent);

}  // namespace vrex
