/*
 * Redirects the library's messages into a vector for the length of one test and holds the expected
 * texts as raw bytes. Tests derive from the fixture and look at the vector after calling a
 * decoder.
 */
#pragma once

#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include <string>
#include <vector>

namespace packlet::test {

// Collects the decoders' messages instead of printing them.
class MessageCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        packlet::SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
    }
    // The handler from SetUp holds this, so it must be replaced before the fixture is destroyed.
    void TearDown() override { packlet::SetMessageHandler({}); }

    std::vector<std::string> messages;
};

// The decoders' messages as CP932 bytes.
inline const std::string runLengthMessage = "\x82\xa8\x82\xc1\x82\xc6(in QCompress::QDeRunLength)";
inline const std::string huffmanMessage = "\x83\x47\x83\x89\x81\x5b\x81\x41\x88\xea\x92\x76\x82\xb7\x82\xe9"
                                          "\x8b\x74\x95\xcf\x8a\xb7\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
                                          "\x82\xf1";
inline const std::string slideMessage = "Oops!";

}  // namespace packlet::test
