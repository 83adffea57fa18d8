#pragma once

// Symbols of libveilcode.so are hidden unless marked with VEILCODE_API.
#define VEILCODE_API __attribute__((visibility("default")))
