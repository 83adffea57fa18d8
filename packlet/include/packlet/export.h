/*
 * Marks symbols for default visibility while PACKLET_BUILDING is defined, otherwise expands to
 * nothing.
 */
#pragma once

#if defined(PACKLET_BUILDING)
#define PACKLET_EXPORT __attribute__((visibility("default")))
#else
#define PACKLET_EXPORT
#endif
