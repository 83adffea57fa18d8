/*
 * Builds and opens the window that fits an arriving message, and passes the windows' close
 * requests on to the main view. Creation picks the window type by request.kind, fills in its
 * public members, opens it and hands ownership to the caller. Requests travel the other way
 * through the factory's event queue, and the main view is looked up only when the queued call
 * runs, so a view that has gone in the meantime is noticed.
 */
#include "ui/arrival/arrival_factory.h"

#include "core/main_view.h"
#include "core/msg_codes.h"
#include "ui/arrival/dlg_arrived.h"
#include "ui/arrival/dlg_building.h"
#include "ui/arrival/dlg_falling.h"
#include "ui/arrival/dlg_memo.h"
#include "ui/arrival/dlg_ufo.h"

namespace {

// The screen size is set before Open so that it is in place when the window starts up.
template <typename Window> std::unique_ptr<ArrivalDisplay> Opened(std::unique_ptr<Window> window,
                                                                  const ArrivalRequest& request)
{
    window->m_nScreenW = request.screenWidth;
    window->m_nScreenH = request.screenHeight;
    window->Open();
    return window;
}

}  // namespace

std::unique_ptr<ArrivalDisplay> CreateArrivalDisplay(const ArrivalRequest& request, const ArrivalServices& services)
{
    switch (request.kind) {
    case MSGKIND_NORMAL: {
        auto notice = std::make_unique<CDlgArrived>(services, request.msg);
        notice->Open();
        return notice;
    }
    case MSGKIND_MEMO: {
        auto memo = std::make_unique<CDlgMemo>(services, request.msg);
        memo->m_nIndex = request.index;
        return Opened(std::move(memo), request);
    }
    case MSGKIND_UFO:
        return Opened(std::make_unique<CDlgUfo>(services, request.msg), request);
    case MSGKIND_BUILDING: {
        auto building = std::make_unique<CDlgBuilding>(services, request.msg);
        building->m_nIndex = request.index;
        return Opened(std::move(building), request);
    }
    case MSGKIND_SNOW:
    case MSGKIND_DIAMOND_DUST: {
        // Both falling kinds share the two random numbers, which must be set before Opened starts
        // the window; the message itself is not passed to them.
        std::unique_ptr<CDlgFalling> falling;
        if (request.kind == MSGKIND_SNOW)
            falling = std::make_unique<CDlgSnow>(services);
        else
            falling = std::make_unique<CDlgDiamond>(services);
        falling->m_nRand1 = request.random1;
        falling->m_nRand2 = request.random2;
        return Opened(std::move(falling), request);
    }
    default:
        return nullptr;
    }
}

ArrivalFactory::ArrivalFactory(const ArrivalServices& services) : m_services(services)
{
    // Create hands out m_services, so every window made through it gets this factory as its owner.
    m_services.owner = this;
}

void ArrivalFactory::SetMainView(MainView* view, QObject* widget)
{
    m_view = view;
    m_viewWidget = widget;
    // A QPointer becomes null when its object is deleted, which looks the same as never having
    // been given one. This flag keeps the two cases apart for View.
    m_viewHasWidget = widget != nullptr;
}

MainView* ArrivalFactory::View() const
{
    // Null if a widget was given and has since been deleted; otherwise the view as it was set,
    // which is also null before SetMainView.
    return m_viewHasWidget && !m_viewWidget ? nullptr : m_view;
}

std::unique_ptr<ArrivalDisplay> ArrivalFactory::Create(const ArrivalRequest& request)
{
    return CreateArrivalDisplay(request, m_services);
}

void ArrivalFactory::RequestClose(int kind, const CMsg& msg)
{
    // The message is captured by value because the caller's reference may no longer be valid when
    // the call runs. With this as the context object, Qt drops the call if the factory is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, kind, msg] {
            MainView* view = View();
            if (!view) return;
            switch (kind) {
            case MSGKIND_NORMAL: view->CloseNoticeWindow(msg); break;
            case MSGKIND_MEMO: view->CloseMemoWindow(msg); break;
            case MSGKIND_UFO: view->CloseUfoWindow(msg); break;
            case MSGKIND_BUILDING: view->CloseBuildingWindow(msg); break;
            default: break;
            }
        },
        Qt::QueuedConnection);
}

void ArrivalFactory::FallEnded(int kind, ArrivalDisplay* window)
{
    // The window is a widget: the guard tells whether it is still there when the call runs.
    QPointer<QObject> guard(dynamic_cast<QObject*>(window));
    QMetaObject::invokeMethod(
        this,
        [this, kind, window, guard] {
            // The raw pointer is passed on only while guard still holds. The guard is also null
            // for a display that is not a QObject, and then nothing happens.
            if (MainView* view = View(); view && guard) view->CloseFallenWindow(kind, window);
        },
        Qt::QueuedConnection);
}
