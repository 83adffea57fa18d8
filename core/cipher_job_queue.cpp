#include "core/cipher_job_queue.h"
#include "core/murex_doc.h"
#include "platform/cp932.h"

std::string CipherKindPlain()
{
    return murex::cp932("通常");
}

std::string CipherKindCipher()
{
    return murex::cp932("暗号");
}

// The result of a plain file always sits beside it as path + ".hv3", where the windows read it back;
// a cipher file's job derives its plain result from the path itself.
std::string CipherTargetOf(const std::string& path, const std::string& kind)
{
    return kind == CipherKindCipher() ? path : path + ".hv3";
}

void CMurexDoc::AddCipherFile(std::deque<CCipherFileItem>& list, const std::string& path,
                              const std::string& kind)
{
    list.push_back({path, CipherTargetOf(path, kind), kind});
}
