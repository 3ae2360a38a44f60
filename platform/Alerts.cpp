#include "platform/Alerts.h"

#include "platform/ModalLoop.h"
#include "platform/WindowServices.h"

namespace plat {
namespace {

AlertService* gAlerts = nullptr;
BeepService* gBeeps = nullptr;

// Without the windows: no box to show, so the default answer; no sound.
class NoWindowAlerts final : public AlertService {
public:
    int Show(const AlertRequest& request) override { return request.defaultAnswer; }
};

class NoWindowBeeps final : public BeepService {
public:
    void Beep(BeepKind) override {}
};

AlertService& ServingAlerts()
{
    static NoWindowAlerts none;
    if (gAlerts) return *gAlerts;
    return Windows().alerts ? *Windows().alerts : none;
}

// Every box, whichever service shows it, is a modal loop of the program.
class ModalAlerts final : public AlertService {
public:
    int Show(const AlertRequest& request) override
    {
        ModalLoopScope modal;
        return ServingAlerts().Show(request);
    }
};

} // namespace

AlertService& Alerts()
{
    static ModalAlerts alerts;
    return alerts;
}

BeepService& Beeps()
{
    static NoWindowBeeps none;
    if (gBeeps) return *gBeeps;
    return Windows().beeps ? *Windows().beeps : none;
}

AlertService* SetAlertService(AlertService* service)
{
    AlertService* old = gAlerts;
    gAlerts = service;
    return old;
}

BeepService* SetBeepService(BeepService* service)
{
    BeepService* old = gBeeps;
    gBeeps = service;
    return old;
}

int RecordingAlertService::Show(const AlertRequest& request)
{
    shown.push_back(request);
    if (script.empty()) return request.defaultAnswer;
    int answer = script.front();
    script.pop_front();
    return answer;
}

} // namespace plat
