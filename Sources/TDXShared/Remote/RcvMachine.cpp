#include "RcvMachine.h"

#include "tdx_rm_core.h"

#include <new>

namespace tandro::rcv {

namespace {
constexpr const char *kRequest = "rc_request";
constexpr const char *kCancel = "rc_cancel";
constexpr const char *kRevoke = "rc_revoke";
constexpr const char *kAck = "rc_ack";
} // namespace

Outcome Machine::On(Ev event, bool flag)
{
    const int32_t before = state;
    Outcome out;
    const auto toIdle = [this] {
        state = TDX_RM_IDLE;
        Clear();
    };
    // The presenter's "no" or "stop" ends a pending request and a running session alike.
    const auto endedByPresenter = [&] {
        toIdle();
        out.note = event == Ev::Denied ? TDX_RM_NOTE_DECLINED : TDX_RM_NOTE_ENDED;
    };
    switch (state) {
    case TDX_RM_IDLE:
        switch (event) {
        case Ev::Request:
            state = TDX_RM_ASKING;
            clip = given = 0;
            out.message = kRequest;
            out.note = TDX_RM_NOTE_ASKED;
            break;
        case Ev::Granted:
            state = TDX_RM_CONTROLLING;
            keys = flag;
            given = 1;
            out.message = kAck;
            out.note = flag ? TDX_RM_NOTE_GIVEN_WITH_KEYBOARD : TDX_RM_NOTE_GIVEN_MOUSE_ONLY;
            break;
        default:
            Clear();
            break;
        }
        break;
    case TDX_RM_ASKING:
        switch (event) {
        case Ev::Request:
        case Ev::Paused:
        case Ev::ClipMode:
            clip = given = 0;
            break;
        case Ev::Cancel:
        case Ev::GiveUp:
        case Ev::Reset:
            toIdle();
            out.message = kCancel;
            break;
        case Ev::Granted:
            state = TDX_RM_CONTROLLING;
            keys = flag;
            given = 0;
            out.message = kAck;
            out.note = TDX_RM_NOTE_NOW_CONTROLLING;
            break;
        case Ev::Denied:
        case Ev::Revoked:
            endedByPresenter();
            break;
        case Ev::TimedOut:
            toIdle();
            out.message = kCancel;
            out.note = TDX_RM_NOTE_NO_ANSWER;
            break;
        }
        break;
    default: // controlling
        switch (event) {
        case Ev::GiveUp:
        case Ev::Reset:
            toIdle();
            out.message = kRevoke;
            break;
        case Ev::Granted:
            keys = flag;
            out.message = kAck;
            break;
        case Ev::Denied:
        case Ev::Revoked:
            endedByPresenter();
            break;
        case Ev::Paused:
            out.note = TDX_RM_NOTE_PRESENTER_USING_MOUSE;
            break;
        case Ev::ClipMode:
            clip = flag;
            break;
        default: // Request, Cancel, TimedOut
            break;
        }
        break;
    }
    out.changed = state != before;
    return out;
}

} // namespace tandro::rcv

struct tdx_rm_machine
{
    tandro::rcv::Machine m;
};

extern "C" {

tdx_rm_machine *tdx_rm_machine_new(void)
{
    return new (std::nothrow) tdx_rm_machine{};
}

void tdx_rm_machine_free(tdx_rm_machine *m)
{
    delete m;
}

int tdx_rm_machine_on(tdx_rm_machine *m, int event, int flag, const char **outMessage, int *outNote)
{
    if (outMessage)
        *outMessage = nullptr;
    if (outNote)
        *outNote = 0;
    if (!m || event < 0 || event > TDX_RM_EV_RESET)
        return 0;
    const auto out = m->m.On(static_cast<tandro::rcv::Ev>(event), flag != 0);
    if (outMessage)
        *outMessage = out.message;
    if (outNote)
        *outNote = out.note;
    return out.changed ? 1 : 0;
}

void tdx_rm_machine_set_clip(tdx_rm_machine *m, int on)
{
    if (m)
        m->m.SetClip(on != 0);
}

int tdx_rm_machine_state(const tdx_rm_machine *m)
{
    return m ? m->m.state : 0;
}
int tdx_rm_machine_keys(const tdx_rm_machine *m)
{
    return m ? m->m.keys : 0;
}
int tdx_rm_machine_clip(const tdx_rm_machine *m)
{
    return m ? m->m.clip : 0;
}
int tdx_rm_machine_given(const tdx_rm_machine *m)
{
    return m ? m->m.given : 0;
}
}
