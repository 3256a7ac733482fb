/*
 * Acts as the browser in a sign-in: it loads a page, picks the form's target and flow value out of
 * the HTML and posts the login. Both requests go through go(), which blocks until the reply is
 * finished or the time is up. They share one network manager, so cookies set with the form are
 * sent back with the post.
 */
#pragma once
// The system browser for the sign-in tests, played by an HTTP client: it follows redirects
// and fills in the stand-in provider's sign-in form.

#include "TestEnv.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

class Browser
{
public:
    // Holds copies, so it can be used after the reply is gone.
    struct Page
    {
        QUrl url; // where the redirects ended
        int status = 0;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };

    Page open(const QUrl &url) { return go(QNetworkRequest(url), "GET", {}); }

    // Opens the start page and, when it shows a form, submits it.
    Page signIn(const QUrl &start, const QString &login, const QString &password,
                const QString &action = QStringLiteral("signin"))
    {
        const Page form = open(start);
        const QString html = QString::fromUtf8(form.body);
        const auto target = QRegularExpression(QStringLiteral("<form method=\"post\" action=\"([^\"]+)\"")).match(html);
        const auto flow = QRegularExpression(QStringLiteral("name=\"flow\" value=\"([^\"]+)\"")).match(html);
        // With no form to fill in, the page is returned as it came, so the caller can examine what
        // was shown instead.
        if (!target.hasMatch() || !flow.hasMatch())
            return form;
        // Encoding keeps a value from breaking the body apart: a password "a&b" is sent as "a%26b"
        // and not read as two fields.
        const QByteArray fields =
            "flow=" + QUrl::toPercentEncoding(flow.captured(1)) + "&login=" + QUrl::toPercentEncoding(login) +
            "&password=" + QUrl::toPercentEncoding(password) + "&action=" + QUrl::toPercentEncoding(action);
        // The form's target may be relative, so it is resolved against the address where the
        // redirects ended, not the one first opened.
        QNetworkRequest post(form.url.resolved(QUrl(target.captured(1))));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        return go(post, "POST", fields);
    }

private:
    Page go(QNetworkRequest request, const QByteArray &method, const QByteArray &body)
    {
        // Redirects are followed, except from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(m_net.sendCustomRequest(request, method, body));
        TestEnv::waitFor([&] { return reply->isFinished(); }, 15000);
        // Everything is read before the reply is deleted on return. If no status arrived, toInt()
        // on the missing attribute gives 0.
        return {reply->url(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->error()};
    }

    QNetworkAccessManager m_net;
};
