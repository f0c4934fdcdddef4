// Watches the X server for the start-up benchmark and reports, one line per event on stdout,
// stamped with CLOCK_MONOTONIC in nanoseconds (the clock of Python's time.monotonic_ns):
//   ready                                     watching (printed once)
//   create WINDOW NS                          a top-level window was created
//   map WINDOW NS PID WIDTHxHEIGHT            it was mapped (PID from _NET_WM_PID, 0 if unset)
//   damage WINDOW NS                          its first drawing reached the server
// "damage" is the first drawn frame: the DAMAGE extension reports the first rendering into the
// window (Qt's xcb backing store flushing its image), which is later than Show, map and Expose.
// Each top-level window gets its damage object when it is created, before it can be mapped,
// so its first frame cannot be missed. Runs until the X server goes away or it is killed.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (r != nullptr) atom = r->atom;
  std::free(r);
  return atom;
}

unsigned WindowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  unsigned pid = 0;
  if (r != nullptr && r->format == 32 && xcb_get_property_value_length(r) >= 4)
    pid = *static_cast<const uint32_t*>(xcb_get_property_value(r));
  std::free(r);
  return pid;
}

}  // namespace

int main() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "bench_x_observer: cannot connect to the X server\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(c, &xcb_damage_id);
  if (damageExt == nullptr || !damageExt->present) {
    std::fprintf(stderr, "bench_x_observer: the X server has no DAMAGE extension\n");
    return 1;
  }
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const uint8_t damageNotify = damageExt->first_event + XCB_DAMAGE_NOTIFY;

  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  std::printf("ready\n");
  std::fflush(stdout);

  std::set<xcb_window_t> drawn;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const long long t = NowNs();
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
      if (ev->parent == root) {
        // Reports once: the window's first rendering (the level "non-empty" never repeats
        // until the damage is subtracted, which it never is).
        xcb_damage_create(c, xcb_generate_id(c), ev->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
        std::printf("create %u %lld\n", ev->window, t);
      }
    } else if (type == XCB_MAP_NOTIFY) {
      auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e);
      if (ev->event == root) {
        unsigned width = 0, height = 0;
        if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, ev->window), nullptr)) {
          width = g->width;
          height = g->height;
          std::free(g);
        }
        std::printf("map %u %lld %u %ux%u\n", ev->window, t, WindowPid(c, ev->window, pidAtom), width, height);
      }
    } else if (type == damageNotify) {
      auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
      if (drawn.insert(ev->drawable).second) std::printf("damage %u %lld\n", ev->drawable, t);
    } else if (type == XCB_DESTROY_NOTIFY) {
      drawn.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
    }
    // Errors (a window gone before its damage object was made) need nothing.
    std::free(e);
    std::fflush(stdout);
  }
  return 0;
}
