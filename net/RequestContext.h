// What a request needs of the session: the tenant domain, the login token, the company id and
// the base URLs of the services. The window copies it on the UI thread when it makes the
// request, so the worker reads only the request's own copy, never CGlobalData.
#pragma once

#include <string>

struct RequestContext {
  std::string domain;  // "Remote-Host", UTF-8
  std::string token;   // "Authorization", empty before the login
  std::string companyId;
  // Base URLs, each ending with "/".
  std::string userApi;
  std::string cmsApi;
  std::string businessGatewayApi;
  std::string clientGatewayApi;
  std::string vmsApi;
  std::string thirdApi;

  // The values CGlobalData holds now. UI thread only.
  static RequestContext FromGlobalData();
};
