// Makes the arrival display a message asks for and carries the displays' close requests to the
// main view. The program's window factory owns one; it learns the main view once both exist.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "core/window_factory.h"
#include "ui/arrival/arrival_services.h"

class MainView;

// The display of request.kind (1-6), set up and shown; null for any other kind.
// services.owner receives its close requests.
std::unique_ptr<ArrivalDisplay> CreateArrivalDisplay(const ArrivalRequest& request, const ArrivalServices& services);

class ArrivalFactory : public QObject, public ArrivalOwner {
public:
    // services.owner is replaced by this factory.
    explicit ArrivalFactory(const ArrivalServices& services);

    // The main view the requests go to. widget is the main view's widget: once it is gone the
    // requests are dropped (null: the view lives as long as this factory).
    void SetMainView(MainView* view, QObject* widget = nullptr);
    std::unique_ptr<ArrivalDisplay> Create(const ArrivalRequest& request);

    // Both are carried out by the main view once the event loop is back, so the window that asked
    // is never deleted inside its own handler; a request for a window already gone does nothing.
    void RequestClose(int kind, const CMsg& msg) override;
    void FallEnded(int kind, ArrivalDisplay* window) override;

private:
    ArrivalServices m_services;
    MainView* View() const;

    MainView* m_view = nullptr;
    QPointer<QObject> m_viewWidget;
    bool m_viewHasWidget = false;
};
