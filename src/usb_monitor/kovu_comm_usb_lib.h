#pragma once

/* The C interface of the USB monitor libraries that the program loads at run time:
 * libKovuCommUsbLib.so (USB serial endpoints from sysfs) and libKovuCommUsbScripted.so
 * (endpoints written in a JSON file). Both export exactly these eight names.
 *
 * Every text returned is a NUL-terminated UTF-8 string obtained with malloc, owned by the
 * caller, who hands it back to free_string (NULL only when memory runs out). Every function may
 * be called from any thread; the library's state is behind one lock.
 *
 * Endpoint list: a JSON array of {"comPort", "hardwareId", "vid", "pid", "driveLetter",
 * "status"}; event list: the same keys with "event" in place of "status". "[]" when empty. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KOVU_COMM_USB_BUILDING)
#define KOVU_COMM_USB_EXPORT __attribute__((visibility("default")))
#else
#define KOVU_COMM_USB_EXPORT
#endif

/* Starts a fresh monitoring session: the memory of earlier polls is dropped, so the next
 * get_device_events reports every endpoint present as "discovered". Both texts may be NULL or
 * empty; they are not kept. */
KOVU_COMM_USB_EXPORT void start_device_monitoring(const char* first, const char* second);
/* The plug events since the previous call of this function. */
KOVU_COMM_USB_EXPORT char* get_device_events(void);
/* The endpoint list. */
KOVU_COMM_USB_EXPORT char* get_device_list(void);
/* Frees a text returned by this library; NULL is ignored. */
KOVU_COMM_USB_EXPORT void free_string(char* text);
/* Diagnostic lines go to standard error when ZELMOR_USB_MONITOR_LOG is "1" at this call. */
KOVU_COMM_USB_EXPORT void configure_logging(void);
/* A JSON array of the port names of the endpoints present, such as ["/dev/ttyACM0"]. */
KOVU_COMM_USB_EXPORT char* list_all_com_ports(void);
/* The endpoints present whose vid and pid equal the given ones, letter case ignored; a NULL or
 * empty id matches any. */
KOVU_COMM_USB_EXPORT char* get_devices_by_vid_pid(const char* vid, const char* pid);
/* The library holds no ports: always 0. */
KOVU_COMM_USB_EXPORT int32_t close_com_port(int32_t port);

#ifdef __cplusplus
}
#endif
