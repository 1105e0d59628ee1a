"""Reads one message file the way a mail client would and prints what it found as JSON."""
import email
import email.header
import email.policy
import re
import hashlib
import json
import sys

with open(sys.argv[1], 'rb') as f:
    raw = f.read()
message = email.message_from_bytes(raw, policy=email.policy.default)
# The same message with its header values as written, for the parameters that clients without
# RFC 2231 read: the encoded-word filename= and the Content-Type's name=.
plain = email.message_from_bytes(raw, policy=email.policy.compat32)


def encoded_word_param(header, name):
    # The plain (not RFC 2231) parameter of a header, its encoded words decoded.
    if header is None:
        return None
    found = re.search(r';\s*' + name + r'="?([^";]*)"?', ' '.join(str(header).split()))
    if not found:
        return None
    return str(email.header.make_header(email.header.decode_header(found.group(1))))


parts = []
for part, plain_part in zip(message.walk(), plain.walk()):
    if part.is_multipart():
        continue
    payload = part.get_payload(decode=True) or b''
    parts.append({
        'content_type': part.get_content_type(),
        'filename': part.get_filename(),
        'plain_filename': encoded_word_param(plain_part['Content-Disposition'], 'filename'),
        'type_name': encoded_word_param(plain_part['Content-Type'], 'name'),
        'disposition': part.get_content_disposition(),
        'sha256': hashlib.sha256(payload).hexdigest(),
        'size': len(payload),
        'text': payload.decode(part.get_content_charset() or 'utf-8', 'replace')
                if part.get_content_maintype() == 'text' and not part.get_filename() else None,
    })

print(json.dumps({
    'subject': str(message['Subject'] or ''),
    'from': [a.addr_spec for a in message['From'].addresses] if message['From'] else [],
    'to': [a.addr_spec for a in message['To'].addresses] if message['To'] else [],
    'to_names': [a.display_name for a in message['To'].addresses] if message['To'] else [],
    'importance': str(message['Importance'] or ''),
    'x_priority': str(message['X-Priority'] or ''),
    'date': str(message['Date'] or ''),
    'message_id': str(message['Message-ID'] or ''),
    'rcpt_to': str(message['X-RcptTo'] or ''),
    'defects': len(message.defects),
    'first_fields': [name for name, _ in plain.items()][:2],
    'parts': parts,
}))
