/*
 * Pairs JSON payloads with the senders each may come from, and adds four single payloads for tests
 * that need one message alone. A case holds a label, the message text, the topic it travels on and
 * a set of sender letters, so one loop can try each row against each sort of sender. All of it is
 * constant string literals, with no set-up, ownership or order of calls to mind.
 */
#pragma once
// The data messages of every kind the meeting reads, as a sender could write them, with who may
// send each; a test's cases.

namespace DataRightsCases {

struct Kind
{
    // A label for the case, not always the kind in the payload: "wb open" stands for "t" of "wb"
    // with "k" of "open".
    const char *name;
    const char *payload;
    // Can decide the outcome by itself: a payload with only "text" is allowed under the topic
    // "cc", but from nobody under the empty topic.
    const char *topic;
    // A set of letters, one for each sort of sender allowed: "SH" admits two sorts, and the empty
    // string admits none.
    const char *who;
};
// The kind stands under "type", except in the "wb" and "seat-moved" payloads, which use "t"; "wb"
// names its action in "k".
inline constexpr Kind kKinds[] = {
    {"security", "{\"type\":\"security\",\"security\":{\"allowChat\":false}}", "", "S"},
    {"recording", "{\"type\":\"recording\",\"recording\":{\"state\":\"on\"}}", "", "S"},
    {"e2ee_mode", "{\"type\":\"e2ee_mode\",\"mode\":\"standard\"}", "", "S"},
    {"e2ee_refused", "{\"type\":\"e2ee_refused\",\"name\":\"Eve\"}", "", "S"},
    {"moved_to_waiting", "{\"type\":\"moved_to_waiting\",\"waitId\":\"w-1\"}", "", "S"},
    {"ask_unmute", "{\"type\":\"ask_unmute\"}", "", "S"},
    {"suspended", "{\"type\":\"suspended\"}", "", "S"},
    {"seat-moved", "{\"t\":\"seat-moved\"}", "", "S"},
    {"cc_srv", "{\"type\":\"cc_srv\",\"on\":true}", "", "S"},
    {"meeting_ended", "{\"type\":\"meeting_ended\",\"from\":\"host-u-teacher1-native\"}", "", "SH"},
    {"lower_hand", "{\"type\":\"lower_hand\",\"sender\":\"host-u-teacher1-native\"}", "", "SH"},
    {"anno_allow", "{\"type\":\"anno_allow\",\"allowed\":false}", "anno_allow", "SH"},
    {"wb open", "{\"t\":\"wb\",\"k\":\"open\",\"id\":\"b9\",\"title\":\"Homework - due tomorrow\",\"host\":\"u-teacher1\",\"name\":\"Daniel Okafor\",\"edit\":false,\"doc\":{}}", "", "H"},
    {"wb perm", "{\"t\":\"wb\",\"k\":\"perm\",\"id\":\"b9\",\"edit\":false}", "", "H"},
    {"wb hb", "{\"t\":\"wb\",\"k\":\"hb\",\"id\":\"b9\",\"edit\":true}", "", "H"},
    {"wb close", "{\"t\":\"wb\",\"k\":\"close\",\"id\":\"b9\"}", "", "H"},
    {"wb op", "{\"t\":\"wb\",\"k\":\"op\",\"id\":\"b9\",\"op\":{}}", "", "HCMG"},
    {"wb sync?", "{\"t\":\"wb\",\"k\":\"sync?\",\"id\":\"\"}", "", "HCMG"},
    {"wb part", "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b9\",\"seq\":1,\"of\":2,\"n\":0,\"d\":\"{\"}", "", "HCMG"},
    {"chat", "{\"type\":\"chat\",\"text\":\"hi\",\"name\":\"Daniel Okafor (Host)\"}", "", "SHCMG"},
    {"cc", "{\"type\":\"cc\",\"text\":\"hello\",\"name\":\"Daniel Okafor\"}", "cc", "SHCMG"},
    {"cc on its topic", "{\"text\":\"hello\"}", "cc", "SHCMG"},
    {"cc_i", "{\"type\":\"cc_i\",\"text\":\"hel\"}", "cc", "SHCMG"},
    {"cc_want", "{\"type\":\"cc_want\",\"on\":true}", "", "HCMG"},
    {"cc_lang", "{\"type\":\"cc_lang\",\"lang\":\"en\"}", "", "HCMG"},
    {"reaction", "{\"type\":\"reaction\",\"emoji\":\"👏\"}", "", "HCMG"},
    {"hand", "{\"type\":\"hand\",\"raised\":true}", "", "HCMG"},
    {"layout", "{\"type\":\"layout\",\"mode\":\"side\"}", "", "HCMG"},
    {"share_paused", "{\"type\":\"share_paused\",\"paused\":true}", "share_paused", "HCMG"},
    {"local_rec", "{\"type\":\"local_rec\",\"on\":true}", "", "HCMG"},
    {"anno", "{\"type\":\"anno\",\"op\":\"clear\"}", "anno", "HCMG"},
    {"mic_soft", "{\"type\":\"mic_soft\",\"muted\":true}", "mic_soft", "HCMG"},
    {"e2ee", "{\"type\":\"e2ee\",\"k\":\"hello\"}", "", "HCMG"},
    {"e2ee_env", "{\"type\":\"e2ee_env\",\"c\":\"AA==\"}", "", "HCMG"},
    {"rc_request", "{\"type\":\"rc_request\"}", "", "HCMG"},
    {"rc_grant", "{\"type\":\"rc_grant\",\"keys\":true}", "", "HCMG"},
    {"rc_input", "{\"type\":\"rc_input\",\"x\":1,\"y\":1}", "", "HCMG"},
    {"a kind nobody reads", "{\"type\":\"party\"}", "", ""},
    {"no kind at all", "{\"text\":\"hi\"}", "", ""},
};
// Shorter than the table's "wb open" payload: no title, host, edit or doc.
inline constexpr const char *kForgedOpen = "{\"t\":\"wb\",\"k\":\"open\",\"id\":\"b9\",\"name\":\"Daniel Okafor\"}";
// Leaves out the "from" that the table's payload carries.
inline constexpr const char *kEnded = "{\"type\":\"meeting_ended\"}";
// The table's chat payload with a second claimed name, in "fromName".
inline constexpr const char *kChatNamingTheHost = "{\"type\":\"chat\",\"text\":\"hi\",\"name\":\"Daniel Okafor (Host)\",\"fromName\":\"Host\"}";
// The same text as the table's "seat-moved" payload, so the two change together.
inline constexpr const char *kSeatMoved = "{\"t\":\"seat-moved\"}";

} // namespace DataRightsCases
