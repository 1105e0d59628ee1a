"""Reads one message file the way a mail client would and prints what it found as JSON."""
import email
import email.policy
import hashlib
import json
import sys

with open(sys.argv[1], 'rb') as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)

parts = []
for part in message.walk():
    if part.is_multipart():
        continue
    payload = part.get_payload(decode=True) or b''
    parts.append({
        'content_type': part.get_content_type(),
        'filename': part.get_filename(),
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
    'parts': parts,
}))
