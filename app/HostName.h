// The one rule for a tenant host, used by the tenant window before it asks the back end and by
// the request layer before a host goes into a URL or the "Remote-Host" header, so that the
// two can never disagree on a domain.
#pragma once

#include <string_view>

// 1 to 253 ASCII letters (either case: host names are case-insensitive), digits, "-" and ".",
// not dots alone, optionally followed by ":" and a port of 1 to 5 digits. Refuses blanks, line
// breaks, "_", "/", "@", "?" and anything else.
bool IsHostName(std::string_view host);
bool IsHostName(std::u16string_view host);
