// Requests made before any login: company branding, version check, tenant check.
#include "net/Exchange.h"
#include "net/HttpRequst.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

using netreq::PostRule;

CompanyInfoReq::CompanyInfoReq(RequestContext context) : CRestRequest(std::move(context)) {}

// No method and no body are set, so the Exchange's defaults apply. The company is identified by
// the Remote-Host header that MakeHeaders takes from the context.
void CompanyInfoReq::Act() {
  netreq::Exchange ex;
  ex.name = "CompanyInfoReq";
  ex.url = m_context.userApi + "config/get";
  ex.headers = MakeHeaders(false, false);
  ex.resultLine = "CompanyInfoReq::Act, result = ";
  ex.failedLine = "CompanyInfoReq::Act, failed result = ";
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<CompanyInfoResult>(), ParseCompanyInfoReply,
                                           {kStartWndClass, WM_COMPANY_INFO});
}

UpdateInfoReq::UpdateInfoReq(RequestContext context) : CRestRequest(std::move(context)) {}

void UpdateInfoReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("type");
  body.String("windows");
  body.Key("businessId");
  body.Int(9);
  body.EndObject();
  netreq::Exchange ex;
  ex.name = "UpdateInfoReq";
  ex.url = m_context.clientGatewayApi + "version/getNewClientVersion";
  // Written out by hand instead of calling MakeHeaders, so the version check sends no Remote-Host
  // entry and does not depend on a chosen company.
  ex.headers = {{"User-Agent", netreq::kUserAgent}};
  ex.body = body.Text();
  ex.resultLine = "UpdateInfoReq::Act, result = ";
  ex.failedLine = "UpdateInfoReq::Act, error for http get failed! result = ";
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<UpdateInfoResult>(), ParseUpdateInfoReply,
                                           {kStartWndClass, WM_UPDATE_INFO});
}

// The base class is initialized before the members, so the context gets its copy of the domain
// before the string is moved into m_strDomain. The other context fields keep their defaults, which
// is why the endpoint is passed separately.
DomainExistReq::DomainExistReq(std::string endpoint, std::string domain)
    : CRestRequest(RequestContext{.domain = domain}), m_strEndpoint(std::move(endpoint)),
      m_strDomain(std::move(domain)) {}

void DomainExistReq::Act() {
  netreq::Exchange ex;
  ex.name = "DomainExistReq";
  ex.method = netreq::Method::kGet;
  // Nothing is put between the two parts, so the endpoint has to end with its own separator:
  // "check/" and "abc" give "check/abc".
  ex.url = m_strEndpoint + m_strDomain;
  NET_LOG("DomainExistReq::url = %s", ex.url.c_str());
  // The domain goes into the URL: it is sent only when it is a host name ("Remote-Host").
  ex.headers = MakeHeaders(false, true);
  ex.resultLine = "DomainExistReq::Act, result = ";
  ex.failedLine = "DomainExistReq::Act, failed result = ";
  ex.resultLineAfterFailure = true;
  // The record is created with the domain, so the answer names the domain it is about.
  netreq::RunAndPost<PostRule::kAlways>(ex, std::make_unique<DomainExistResult>(m_strDomain), ParseDomainExistReply,
                                        {kTenantsWndClass, WM_DOMAIN_EXIST});
}
