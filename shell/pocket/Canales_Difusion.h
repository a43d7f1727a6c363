// The channel list of the live-tracking service's broadcast: its URL on the
// service's web host (the host the live-tracking client uses), the download
// as a slow job, and the parser of the list.
//
// The list is text lines separated by CR LF: "channel_list_version=2",
// "fecha=" and the server's time in seconds since 1970 (UTC), then one
// channel a line, "id|name" (further fields ignored; a line with fewer than
// two non-empty fields is skipped). A server clock more than 300 s away
// from the device's refuses the list: the device's time is wrong.
//
// Cost (bench/shell/pocket/canales.cpp, release, loaded machine): a list of
// 10,000 channels in about 10 ms, 1 us a channel, linear in the channels;
// that is about 130 times a bare count of the same text's lines, far from
// the goal of 3: the time goes to the four heap blocks per channel of the
// two text lists (malloc and its page faults).
#pragma once
#include <string_view>

#include "base/core/DString.h"
#include "base/core/Vector.h"

// The largest difference between server and device clocks, in seconds.
constexpr double kDesfaseMaximoCanales = 300.0;

// The request of the slow job: URL and response text, kept by the caller
// until the job ends.
struct Peticion_HTTP {
  DString URL;
  DString Respuesta;
};

// "http://" (unless the host carries a scheme), the service's web host and
// "/broadcast/channel_embedded.php?ver=2".
DString URL_Lista_Canales();

// Parses a channel list against the device's universal time (seconds since
// 1970). True with the channels appended to the lists (also with none);
// false with the error text, the lists untouched.
bool Lee_Lista_Canales(std::string_view respuesta, double ahora_1970, Vector<DString>& nombres,
                       Vector<DString>& ids, DString& error);

// Downloads and parses the list. A failed download is false with an empty
// error text; a list that does not parse is false with its text.
bool Descarga_Canales(Vector<DString>& nombres, Vector<DString>& ids, DString& error);
