#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace vrex {

struct WallEntity;
struct ClimbingRoute;

// A page that loads an entity before its edit screen opens: a centred loader while loading, the
// edit screen once the entity is there, NotAvailableScaffold when it does not exist or the load
// failed.
class EditLoaderPage : public QWidget {
    Q_OBJECT
public:
    enum class Showing { Loading, Editor, NotAvailable };

    explicit EditLoaderPage(QWidget* parent = nullptr);
    Showing showing() const { return showing_; }
    QWidget* current() const { return current_; }

protected:
    void showLoading();
    void showEditor(QWidget* editor);
    void showNotAvailable();

private:
    // Turns the state of the entity read into what the page shows (defined with the loaders).
    friend struct EntityFollower;

    void replace(QWidget* next, Showing showing);

    QStackedLayout* stack_;
    QWidget* current_ = nullptr;
    Showing showing_ = Showing::Loading;
};

// Loads the wall of the path (wallByIdProvider) for its editor.
class EditWallLoader : public EditLoaderPage {
    Q_OBJECT
public:
    using EditorBuilder = std::function<QWidget*(const WallEntity&)>;
    EditWallLoader(QString wallId, EditorBuilder editor, QWidget* parent = nullptr);
};

// Loads the route of the path (routeByIdProvider) for its editor.
class EditRouteLoader : public EditLoaderPage {
    Q_OBJECT
public:
    using EditorBuilder = std::function<QWidget*(const ClimbingRoute&)>;
    EditRouteLoader(QString wallId, QString routeId, EditorBuilder editor, QWidget* parent = nullptr);
};

}  // namespace vrex
