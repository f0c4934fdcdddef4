#include "app/IniFile.h"

#include "app/PathUtil.h"

CIniFile::CIniFile(const std::u16string& fileName) : m_strPath(GetModuleDir() + u"/" + fileName) {}

std::u16string CIniFile::ReadString(const std::u16string&) const { return {}; }
int32_t CIniFile::ReadInt(const std::u16string&, int32_t def) const { return def; }
bool CIniFile::WriteString(const std::u16string&, const std::u16string&) { return false; }
bool CIniFile::WriteInt(const std::u16string&, int32_t) { return false; }
