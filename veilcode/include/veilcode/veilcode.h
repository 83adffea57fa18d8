#pragma once

// Umbrella header of libveilcode: big numbers, the cipher object and the message handler.
#include <veilcode/big_number.h>
#include <veilcode/cipher.h>
#include <veilcode/message.h>
