// The texts the login window and the tenant window show.
#pragma once

namespace lobby::texts {

inline constexpr const char16_t* kCaption = u"提示";
inline constexpr const char16_t* kVersionPrefix = u"版本号: ";
inline constexpr const char16_t* kDisplayedVersion = u"1.0.5.0";

inline constexpr const char16_t* kNoInitFile = u"用户配置文件不存在，请重新安装";
inline constexpr const char16_t* kOffline = u"网络连接异常，请检查后重试";
// A request that got no answer (the transfer failed, or nothing came in time): never shown as
// a refusal of what the user typed.
inline constexpr const char16_t* kTransferFailed = u"进入Tovana失败，请检查网络设置";
// A settings write of the login window failed; the choice shown is the one still stored.
inline constexpr const char16_t* kSettingsNotSaved = u"设置未能保存：无法写入配置文件，请检查配置文件夹的权限";
inline constexpr const char16_t* kPhoneEmpty = u"手机号不能为空";
inline constexpr const char16_t* kPhoneFormat = u"手机号格式不正确，请重新输入";
inline constexpr const char16_t* kCodeEmpty = u"验证码不能为空";
inline constexpr const char16_t* kPasswordEmpty = u"密码不能为空";
inline constexpr const char16_t* kSmsAlreadySent = u"短信已发送，请稍后再试";
inline constexpr const char16_t* kCodeLoginRefused = u"手机号错误或验证码错误/失效，请检查后重试";
inline constexpr const char16_t* kPwdLoginRefused = u"手机号或密码错误，请检查后重试";
inline constexpr const char16_t* kLogoutTimeout = u"退出登录超时";
inline constexpr const char16_t* kLoginExpired =
    u"登录状态失效（可能在其他地方同时登录或登录时间超出24小时），请您尝试重新登录";
inline constexpr const char16_t* kSecondLogin =
    u"同一个手机号只能同时在同一个地方登录，请勿多点登录，点击\"确定\"按钮在此登录";

inline constexpr const char16_t* kCompanyInfoFailed = u"获取企业信息失败";
inline constexpr const char16_t* kSmsFailed = u"获取验证码失败";
inline constexpr const char16_t* kUserSigFailed = u"获取UserSig失败";
inline constexpr const char16_t* kUserInfoFailed = u"获取Saas用户信息失败";

inline constexpr const char16_t* kSmsAgain = u"再次获取";
inline constexpr const char16_t* kSmsGet = u"获取验证码";

}  // namespace lobby::texts
