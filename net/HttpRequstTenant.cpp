// Requests made before any login: company branding, version check, tenant check.
#include "app/TextUtil.h"
#include "net/HttpRequst.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

CompanyInfoReq::CompanyInfoReq(const std::u16string& domain)
    : CRestRequest(WideToUtf8(domain)), m_strDomain(domain), m_strUserApi(netreq::Global().m_strUserApi) {}

void CompanyInfoReq::Act() {
  std::string reply;
  int res = Post("CompanyInfoReq", m_strUserApi + "config/get", MakeHeaders(false, false), "", reply);
  if (res != 0) {
    NET_LOG("CompanyInfoReq::Act, failed result = %s", reply.c_str());
    return;
  }
  NET_LOG("CompanyInfoReq::Act, result = %s", reply.c_str());
  auto record = std::make_unique<CompanyInfoResult>();
  if (ParseCompanyInfoReply(reply, *record)) netreq::PostToWindow(kStartWndClass, WM_COMPANY_INFO, std::move(record));
}

UpdateInfoReq::UpdateInfoReq() : m_strClientGatewayApi(netreq::Global().m_strClientGatewayApi) {}

void UpdateInfoReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("type");
  body.String("windows");
  body.Key("businessId");
  body.Int(9);
  body.EndObject();
  std::string reply;
  int res = CHttpUtil::HttpPost(m_strClientGatewayApi + "version/getNewClientVersion",
                                {{"User-Agent", netreq::kUserAgent}}, body.Text(), reply);
  if (res != 0) {
    NET_LOG("UpdateInfoReq::Act, error for http get failed! result = %s", reply.c_str());
    return;
  }
  NET_LOG("UpdateInfoReq::Act, result = %s", reply.c_str());
  auto record = std::make_unique<UpdateInfoResult>();
  if (ParseUpdateInfoReply(reply, *record)) netreq::PostToWindow(kStartWndClass, WM_UPDATE_INFO, std::move(record));
}

DomainExistReq::DomainExistReq(std::string endpoint, std::string domain)
    : CRestRequest(domain), m_strEndpoint(std::move(endpoint)), m_strDomain(std::move(domain)) {}

void DomainExistReq::Act() {
  std::string url = m_strEndpoint + m_strDomain;
  NET_LOG("DomainExistReq::url = %s", url.c_str());
  std::string reply;
  // The domain is checked as a host name before it goes into the URL (Get refuses otherwise).
  int res = Get("DomainExistReq", url, MakeHeaders(false, true), reply);
  if (res != 0) NET_LOG("DomainExistReq::Act, failed result = %s", reply.c_str());
  NET_LOG("DomainExistReq::Act, result = %s", reply.c_str());
  auto record = std::make_unique<DomainExistResult>(m_strDomain);
  ParseDomainExistReply(reply, *record);
  netreq::PostToWindow(kTenantsWndClass, WM_DOMAIN_EXIST, std::move(record));
}
