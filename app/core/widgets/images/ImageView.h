#pragma once

#include "core/widgets/images/BoxFit.h"
#include "core/widgets/images/ImageSource.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

using WidgetBuilder = std::function<QWidget*()>;
using ErrorWidgetBuilder = std::function<QWidget*(std::exception_ptr)>;

struct ImageViewOptions {
    BoxFit fit = BoxFit::cover;
    Qt::Alignment alignment = Qt::AlignCenter;
    // A fixed size in that direction when given.
    std::optional<int> width;
    std::optional<int> height;
    // Shown while the picture loads (nothing when empty).
    WidgetBuilder placeholder;
    // Shown when the load failed (nothing when empty); called once per failure.
    ErrorWidgetBuilder error;
    // Told of a failure, after the error widget is in place. May delete the view (later).
    ImageErrorListener onError;
    // The picture's corners are rounded by this much (antialiased).
    double cornerRadius = 0;
};

// Shows the picture of an image source, fitted into the view, with a placeholder until it has
// arrived and an error widget when it failed. A picture already in memory shows at once, without
// the placeholder. The picture is decoded before it gets here: painting only draws it.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, shown, failed };

    ImageView(std::shared_ptr<ImageSource> source, ImageViewOptions options, QWidget* parent = nullptr);
    ~ImageView() override;

    Phase phase() const { return phase_; }
    const std::shared_ptr<ImageSource>& source() const { return source_; }
    // The placeholder or error widget currently shown (none while the picture shows).
    QWidget* stateWidget() const { return stateWidget_; }
    const ImageViewOptions& options() const { return options_; }
    void setCornerRadius(double radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStateWidget(QWidget* widget);
    void onImage();
    void onError(std::exception_ptr error);

    std::shared_ptr<ImageSource> source_;
    ImageViewOptions options_;
    Phase phase_ = Phase::loading;
    QPointer<QWidget> stateWidget_;
    bool constructing_ = true;
    ListenerHandle listening_;
};

}  // namespace vrex
