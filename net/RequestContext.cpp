/*
 * Copies the session values from the CGlobalData singleton into a separate record, converting the
 * domain from wide text to UTF-8, so later changes there do not reach it.
 */
#include "net/RequestContext.h"

#include "app/GlobalData.h"
#include "app/TextUtil.h"

RequestContext RequestContext::FromGlobalData() {
  const CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  RequestContext c;
  c.domain = WideToUtf8(g.m_strDomain);
  c.token = g.m_strToken;
  c.companyId = g.m_strCompanyId;
  c.userApi = g.m_strUserApi;
  c.cmsApi = g.m_strCmsApi;
  c.businessGatewayApi = g.m_strBusinessGatewayApi;
  c.clientGatewayApi = g.m_strClientGatewayApi;
  c.vmsApi = g.m_strVmsApi;
  c.thirdApi = g.m_strThirdApi;
  return c;
}
