#pragma once
/* Remote control's rules that do not touch the window system: who may be offered control, the
 * owner of a screen track, point mapping both ways, allowed keys, the move throttle, clipboard
 * bounds, the share bar's button, the key-code maps, the viewer's state machine and the
 * presenter's menu rows. Booleans are ints 0/1; strings are NUL-terminated UTF-8, read only
 * during the call. Handles belong to one owner on one thread. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Clipboard text travels up to this many UTF-8 bytes. */
#define TDX_RM_CLIP_LIMIT 65536
#define TDX_RM_MOVE_INTERVAL_MS 33
#define TDX_RM_WHEEL_LIMIT 1200

int tdx_rm_can_offer(const char *identity);
int tdx_rm_sharer_of(const char *trackIdentity, char *out, int size);
int tdx_rm_map_point(int picW, int picH, int clamp, double *outU, double *outV, double viewW, double viewH,
                     double scale, double panX, double panY, double px, double py);
void tdx_rm_inject_point(double *outX, double *outY, double left, double top, double width, double height, double u,
                         double v);
int tdx_rm_wheel_clamp(int delta);
int tdx_rm_key_allowed(int vk, int control, int alt);
int tdx_rm_keys_captured(int state, int keys, int focused);
/* The presenter's last word on a key, with the modifiers held on its own keyboards (those the
 * controller holds included): also refuses what would switch virtual terminals, end the X
 * session or log out (Ctrl+Alt with F1-F12, Backspace or Delete). */
int tdx_rm_host_key_allowed(int vk, int control, int alt);

typedef struct tdx_rm_throttle tdx_rm_throttle;
tdx_rm_throttle *tdx_rm_throttle_new(void);
void tdx_rm_throttle_free(tdx_rm_throttle *t);
int tdx_rm_throttle_want(tdx_rm_throttle *t, uint64_t nowMs, double x, double y);
void tdx_rm_throttle_reset(tdx_rm_throttle *t);
int tdx_rm_throttle_last(const tdx_rm_throttle *t, double *outX, double *outY);

int tdx_rm_clip_fits(const char *text);
int tdx_rm_clip_should_send(int on, int allowed, const char *text, const char *last);
int tdx_rm_clip_should_accept(int on, int allowed, const char *text);
int tdx_rm_bar_button_shown(int sharing, int isWindow, int portion, int canSend, int people);

int tdx_rm_vk_to_mac(int vk);
int tdx_rm_mac_to_vk(int mac);

/* Viewer state machine. */
enum { TDX_RM_IDLE = 0, TDX_RM_ASKING = 1, TDX_RM_CONTROLLING = 2 };
enum {
    TDX_RM_EV_REQUEST = 0,
    TDX_RM_EV_CANCEL,
    TDX_RM_EV_GIVE_UP,
    TDX_RM_EV_GRANTED,
    TDX_RM_EV_DENIED,
    TDX_RM_EV_REVOKED,
    TDX_RM_EV_PAUSED,
    TDX_RM_EV_CLIP_MODE,
    TDX_RM_EV_TIMED_OUT,
    TDX_RM_EV_RESET
};
enum {
    TDX_RM_NOTE_NONE = 0,
    TDX_RM_NOTE_ASKED,
    TDX_RM_NOTE_NOW_CONTROLLING,
    TDX_RM_NOTE_GIVEN_WITH_KEYBOARD,
    TDX_RM_NOTE_GIVEN_MOUSE_ONLY,
    TDX_RM_NOTE_DECLINED,
    TDX_RM_NOTE_ENDED,
    TDX_RM_NOTE_PRESENTER_USING_MOUSE,
    TDX_RM_NOTE_NO_ANSWER
};
typedef struct tdx_rm_machine tdx_rm_machine;
tdx_rm_machine *tdx_rm_machine_new(void);
void tdx_rm_machine_free(tdx_rm_machine *m);
/* outMessage gets a static string ("rc_request" …) or null. Returns whether the state changed. */
int tdx_rm_machine_on(tdx_rm_machine *m, int event, int flag, const char **outMessage, int *outNote);
void tdx_rm_machine_set_clip(tdx_rm_machine *m, int on);
int tdx_rm_machine_state(const tdx_rm_machine *m);
int tdx_rm_machine_keys(const tdx_rm_machine *m);
int tdx_rm_machine_clip(const tdx_rm_machine *m);
int tdx_rm_machine_given(const tdx_rm_machine *m);

/* Presenter menu rows. */
enum {
    TDX_RM_ROW_STOP = 0,
    TDX_RM_ROW_AUTO_ACCEPT,
    TDX_RM_ROW_SHARE_CLIPBOARD,
    TDX_RM_ROW_SEPARATOR,
    TDX_RM_ROW_GIVE_HEADER,
    TDX_RM_ROW_PEER,
    TDX_RM_ROW_NOBODY
};
typedef struct tdx_rm_menu tdx_rm_menu;
tdx_rm_menu *tdx_rm_menu_new(const char *controller, int autoAccept, int shareClipboard);
void tdx_rm_menu_add_peer(tdx_rm_menu *m, const char *identity, const char *name);
int tdx_rm_menu_build(tdx_rm_menu *m);
int tdx_rm_menu_row_kind(const tdx_rm_menu *m, int row);
int tdx_rm_menu_row_checked(const tdx_rm_menu *m, int row);
const char *tdx_rm_menu_row_text(const tdx_rm_menu *m, int row);
const char *tdx_rm_menu_row_id(const tdx_rm_menu *m, int row);
void tdx_rm_menu_free(tdx_rm_menu *m);

#ifdef __cplusplus
}
#endif
