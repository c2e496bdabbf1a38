#pragma once

// The painted controls of the place link sheet: a place found, the search and save buttons, the
// small icon buttons of the text field and the header's badge.
#include "core/places/GooglePlacesService.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPainter;
class QVBoxLayout;

namespace vrex {

class PlainScrollArea;
class ProgressRing;
class StyledText;

// One place found: icon, name and address; the selected one in the accent with a check.
class PlaceCandidateRow : public KeyTapDetector {
public:
    PlaceCandidateRow(GooglePlaceCandidate candidate, std::function<void(const QString&)> onChoose,
                      QWidget* parent = nullptr);
    const GooglePlaceCandidate& candidate() const { return candidate_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GooglePlaceCandidate candidate_;
    bool selected_ = false;
};

// The outlined "find automatically" button, with a spinner while the search runs.
class PlaceSearchButton : public KeyTapDetector {
public:
    explicit PlaceSearchButton(QWidget* parent = nullptr);
    void setTexts(const QString& idle, const QString& searching);
    void setState(std::function<void()> action, bool searching);
    bool searching() const { return searching_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString idle_;
    QString busyText_;
    bool searching_ = false;
    ProgressRing* spinner_;
};

// The full-width save button; while saving it shows a spinner beside "Saving...".
class PlaceSaveButton : public KeyTapDetector {
public:
    explicit PlaceSaveButton(QWidget* parent = nullptr);
    void setTexts(const QString& label, const QString& saving);
    void setState(std::function<void()> action, bool saving);
    bool saving() const { return saving_; }
    QString shownText() const { return saving_ ? savingText_ : label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    QString savingText_;
    bool saving_ = false;
    ProgressRing* spinner_;
};

// A small round icon button at the end of the text field.
class PlaceFieldIconButton : public KeyTapDetector {
public:
    PlaceFieldIconButton(std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon_;
};

// The header's map icon in a rounded square tinted with the accent.
class PlaceLinkBadge : public QWidget {
public:
    explicit PlaceLinkBadge(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The header: the badge beside the title and subtitle (in the sheet's language).
class PlaceLinkHeader : public QWidget {
public:
    explicit PlaceLinkHeader(QWidget* parent);

private:
    StyledText* title_ = nullptr;
    StyledText* subtitle_ = nullptr;
};

// The text box of the sheet with its clear and paste buttons; the clear button shows only while
// there is text.
class PlaceLinkField : public QWidget {
public:
    PlaceLinkField(const QString& text, std::function<void()> onClear, std::function<void()> onPaste, QWidget* parent);
    QLineEdit* edit() const { return edit_; }
    void refresh();

private:
    QLineEdit* edit_ = nullptr;
    KeyTapDetector* clear_ = nullptr;
    KeyTapDetector* paste_ = nullptr;
};

// The red line under the search button, with its gap above it only while shown.
class PlaceLinkErrorLine : public QWidget {
public:
    explicit PlaceLinkErrorLine(QWidget* parent);
    void setText(const std::optional<QString>& text);

private:
    StyledText* label_ = nullptr;
};

// The places found under their title, at most 220 high (the rest scrolls); hidden while empty.
class PlaceCandidateList : public QWidget {
public:
    PlaceCandidateList(std::function<void(const QString&)> onChoose, QWidget* parent);
    void setCandidates(const std::vector<GooglePlaceCandidate>& candidates, const QString& selectedId);
    // Marks the row of the id as selected, and every other not.
    void select(const QString& id);

private:
    std::function<void(const QString&)> onChoose_;
    QWidget* titleBox_ = nullptr;
    StyledText* title_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<PlaceCandidateRow*> rows_;
};

}  // namespace vrex
