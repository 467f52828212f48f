// What the help panel says about each kind of element: what it is, how an
// AI assistant reads it when the diagram is handed over, and what each field
// of its form is for. Content kinds list their form's fields in form order.

export interface FieldNote {
  label: string;
  description: string;
}

export interface HelpEntry {
  /** One character shown before the title. */
  icon: string;
  title: string;
  description: string;
  fields: FieldNote[];
}

type NoteRows = readonly (readonly [label: string, description: string])[];

function entry(icon: string, title: string, description: string, notes: NoteRows = []): HelpEntry {
  return { icon, title, description, fields: notes.map(([label, text]) => ({ label, description: text })) };
}

const NAME_OF_EVENT = ['Name', 'An optional label for the event shown in the diagram.'] as const;
const MESSAGE = [
  'Message',
  'The message this event waits for or sends, by name. Say who sends it and what it carries, so the AI can match it to the right counterpart.',
] as const;
const SIGNAL = [
  'Signal',
  'The broadcast signal, by name. Every process listening for the same signal name reacts to it, so keep the name unique and meaningful.',
] as const;
const TIMER = [
  'Timer',
  'The schedule expression — an ISO 8601 duration (e.g. PT1H), a datetime (e.g. 2026-01-01T09:00:00Z), or a repeating interval (e.g. R/PT24H).',
] as const;

export const helpEntries: Readonly<Record<string, HelpEntry>> = {
  workflow: entry(
    '⬡',
    'Diagram',
    'The top-level container for your AI process. It defines the overall goal and metadata that frames every step inside it. The AI uses the diagram description to understand the high-level intent before executing any steps.',
    [
      ['Name', 'The human-readable name of the diagram, shown in the diagram title.'],
      ['Version', 'A version string (e.g. 1.0) used to track changes over time.'],
      [
        'Description',
        'A plain-language explanation of what this diagram achieves. The AI reads this to guide its overall execution strategy.',
      ],
    ],
  ),
  step: entry(
    '□',
    'Task',
    'A single unit of work in the flow. The AI treats each task as one instruction to carry out, in the order the connections give, using its name and description to know what to do.',
    [
      ['Name', 'A short, action-oriented label for the step, such as “Review document”. It is shown on the canvas and names the step for the AI.'],
      ['Description', 'What happens in this step and what it should produce. The AI reads this as the instruction for the step.'],
    ],
  ),
  context: entry(
    '◎',
    'Context',
    'Background knowledge or reference material that shapes how the AI reasons. It produces no output of its own; the steps connected to it draw on it as grounding when they run.',
    [
      ['Name', 'A short name for this body of context, such as “Product guidelines”, so that steps and readers can refer to it.'],
      ['Source', 'Where the material comes from — typed in, a file, a URL, a database, an API or an earlier step. It tells the AI how far to trust it.'],
      ['Format', 'The form the material takes, such as “Markdown”, “JSON” or code, so the AI parses and quotes it correctly.'],
      ['Scope', 'Whether the context applies to every step of the diagram or only to the steps connected to it.'],
      ['Content', 'The material itself, pasted in or described. Keep it factual: the AI treats it as grounding, not as instructions.'],
      ['Notes', 'How the context should be used, and anything the AI should be careful about when relying on it.'],
    ],
  ),
  dependency: entry(
    '⊞',
    'Dependency',
    'An external library, package, service or resource the project relies on. The AI reads it to know what it may use, which version to target and what licence applies.',
    [
      ['Name', 'A short name for what the dependency provides, such as “HTTP client”.'],
      ['Package', 'The exact package or artefact name as the package manager knows it, such as “axios”.'],
      ['Version', 'The version or range the project uses, such as “^1.6.0”. The AI targets this version when it writes code.'],
      ['Type', 'How the project needs it: at run time, only for development, as a peer the host must provide, or optionally.'],
      ['License', 'The licence the dependency is published under, such as “MIT”, so that compliance questions can be answered.'],
      ['Purpose', 'Why the project needs it and what it is used for. This keeps the AI from replacing it with something else.'],
      ['Notes', 'Anything else worth knowing: known issues, upgrade plans or alternatives that were ruled out.'],
    ],
  ),
  issue: entry(
    '✕',
    'Issue',
    'A bug, defect or blocker to track and resolve. The AI reads its severity, reproduction steps and expected behaviour to diagnose the problem and propose or apply a fix.',
    [
      ['Title', 'A one-line summary of the problem, such as “Export fails on large files”.'],
      ['Type', 'Whether this is a bug, an enhancement, a blocker or an open question.'],
      ['Severity', 'How badly the issue hurts users or the project, from Low to Critical. The AI works on the most severe issues first.'],
      ['Status', 'Where the issue stands: open, in progress, resolved, closed or not to be fixed.'],
      ['Steps to Reproduce', 'The numbered steps that make the problem appear, precise enough for someone else to follow.'],
      ['Expected', 'What should happen when the steps are followed.'],
      ['Actual', 'What happens instead, including error messages or wrong output.'],
      ['Assignee', 'Who is responsible for resolving the issue.'],
      ['Notes', 'Anything else that helps: logs, suspicions about the cause, workarounds or links to related issues.'],
    ],
  ),
  model: entry(
    '▦',
    'Model',
    'A data schema or type definition that documents the shape of data flowing through the system. The AI uses it to read, validate and produce data with exactly these properties.',
    [
      ['Name', 'The name of the data type, such as “Customer”.'],
      ['Format', 'The notation the schema is expressed in, such as “TypeScript”, “JSON Schema”, “SQL” or “Protobuf”.'],
      ['Description', 'What the data describes and where it is used. The AI reads this to understand the meaning behind the fields.'],
      ['Properties', 'The fields of the type, each with a name and a type such as “str”, “int” or “list”. The AI treats this list as the schema.'],
    ],
  ),
  rule: entry(
    '≡',
    'Rule',
    'A constraint, policy or business rule the AI must respect throughout the workflow. Its scope, priority and enforcement tell the AI how widely and how strictly to apply it.',
    [
      ['Name', 'A short name for the rule, such as “No personal data”.'],
      ['Scope', 'Whether the rule applies to every step of the diagram or only to the steps connected to it.'],
      ['Priority', 'How important the rule is, from Low to Critical, which decides which rule wins when two conflict.'],
      ['Enforcement', 'How strictly the AI must follow it: a hard constraint never to break, a guideline to prefer, or best effort.'],
      ['Rule', 'The rule itself in plain words, such as “Never include customer names in responses”.'],
    ],
  ),
  persona: entry(
    '◉',
    'Persona',
    'A research-based archetype of a user segment. The AI reads personas to ground product decisions, stories and journeys in real needs, and to write in terms that user would recognise.',
    [
      ['Name', 'A memorable name for the archetype, such as “Busy Parent”.'],
      ['Role', 'The job or life role of this user, such as “Operations manager”. Connect the persona to stories, features and journeys to link them.'],
      ['Age Range', 'The typical age range of the segment, such as “30-45”.'],
      ['Goals', 'What this persona wants to achieve. The AI uses these to judge whether a feature or story serves them.'],
      ['Frustrations', 'What gets in their way today. These point the AI at the problems worth solving.'],
      ['Behaviours', 'How they act now: tools they use, habits and workarounds.'],
      ['Quote', 'A short line in their own voice that sums up their attitude.'],
      ['Notes', 'Anything else about the persona: research sources, confidence or open questions.'],
    ],
  ),
  skill: entry(
    '✦',
    'Skill',
    'A capability the AI may invoke on its own when it judges the situation calls for it. A skill describes behaviour rather than code; the trigger and examples tell the AI when to use it.',
    [
      ['Name', 'A short name for the capability, such as “Translate text”.'],
      ['Description', 'What the skill does and what it produces. The AI reads this to decide whether the skill fits the task at hand.'],
      ['Trigger', 'The situation in which the skill should be used, such as “When the user asks for a translation”.'],
      ['Examples', 'Sample requests that should use this skill, one per line. They help the AI recognise when to invoke it.'],
    ],
  ),
  story: entry(
    '✎',
    'Story',
    "A user story: a desired outcome told from a persona's point of view. The AI reads the story and its acceptance criteria to know what to build and how to tell when it is done.",
    [
      ['Title', 'A short name for the story, such as “Reset password”.'],
      ['Persona', 'The persona the story is for, by name. You can also draw a connection from a Persona element to this story.'],
      ['Story', 'The story in the form As a [persona], I want [goal] so that [reason].'],
      ['Priority', 'How much the story matters, using Must, Should, Could and Won’t Have.'],
      ['Status', 'Where the story is in delivery, from Backlog to Done, or Rejected.'],
      ['Acceptance Criteria', 'The conditions that must hold for the story to be done, ideally in the form “Given … when … then …”. The AI checks its work against them.'],
      ['Story Points', 'The relative size of the story as the team estimates it.'],
    ],
  ),
  test: entry(
    '✓',
    'Test',
    'A test case or verification condition: what is tested, how to run it and what counts as a pass. The AI can run the steps, write the test code, or compare results with the expectation.',
    [
      ['Name', 'What the test checks, such as “Login with valid password”.'],
      ['Type', 'The level of the test: unit, integration, end-to-end, acceptance, performance or security.'],
      ['Status', 'The last known outcome: not run, passing, failing or skipped.'],
      ['Steps', 'The numbered steps to carry out the test.'],
      ['Expected Result', 'What should happen when the steps are followed; this defines a pass.'],
      ['Actual Result', 'What happened on the last run. A difference from the expected result is a failure.'],
      ['Notes', 'Test data, environment needs or anything else needed to run the test.'],
    ],
  ),
  tool: entry(
    '⚙',
    'Tool',
    'A callable function with a concrete implementation. The AI reads the description and parameters to decide when to call it, then runs the code and uses what it returns.',
    [
      ['Name', 'The tool name, used as the function name, so keep it short and without spaces.'],
      ['Description', 'What the tool does and when to use it. The AI reads this to decide whether to call the tool.'],
      ['Language', 'The language the code is written in, such as “Python” or “TypeScript”.'],
      ['Parameters', 'The inputs the tool takes, each with a name and a type. The AI passes arguments that match this list.'],
      ['Returns', 'What the tool gives back, such as “A list of matching orders”.'],
      ['Code', 'The implementation itself. It should match the parameters and return value described above.'],
    ],
  ),
  group: entry(
    '▣',
    'Group',
    'An expanded sub-process: a container for a related set of steps. The AI treats its contents as one stage of the workflow, entered and left through the group’s own connections.',
    [
      ['Name', 'The name of the stage the group stands for, such as “Onboarding”.'],
      ['Description', 'What this stage achieves as a whole. The AI reads it before working through the steps inside.'],
    ],
  ),
  connection: entry(
    '→',
    'Connection',
    'A sequence flow that leads from one element to the next. The AI follows connections to know the order of the steps; after a decision, their names tell it which path belongs to which outcome.',
    [['Name', 'An optional label on the connection. After a decision, name the outcome it stands for, such as “Yes” or “Approved”.']],
  ),
  'start-none': entry(
    '◉',
    'Start',
    'Where the process begins. The AI starts reading and executing the workflow here and follows the outgoing connection to the first step.',
    [
      ['Name', 'An optional label for the start event shown in the diagram, such as “Order received”.'],
      ['Description', 'What starts this process and what is known at that moment. The AI uses it as the starting situation.'],
    ],
  ),
  'start-message': entry(
    '✉',
    'Message Start',
    'The process starts when a particular message arrives, such as a request or a notification. The AI treats the message’s content as the input of the whole workflow.',
    [
      ['Name', 'An optional label for the start event shown in the diagram, such as “Request received”.'],
      MESSAGE,
      ['Description', 'Who sends the message and what it contains, so the AI knows what input the workflow begins with.'],
    ],
  ),
  'start-timer': entry(
    '◷',
    'Timer Start',
    'Triggered at a scheduled time, after a delay, or on a recurring interval. Use this for workflows that run on a schedule — such as nightly jobs, periodic checks, or time-boxed processes.',
    [
      ['Name', 'An optional label for the start event shown in the diagram.'],
      TIMER,
      ['Description', 'When and why this workflow runs — describe the schedule and its business purpose.'],
    ],
  ),
  'start-conditional': entry(
    '≋',
    'Conditional Start',
    'The process starts as soon as a condition becomes true, such as stock falling below a threshold. The AI watches for that condition and begins the workflow when it holds.',
    [
      ['Name', 'An optional label for the start event shown in the diagram, such as “Stock is low”.'],
      ['Condition', 'The condition that starts the process, as an expression or in plain words, such as “stock < 10”.'],
      ['Description', 'What the condition means in business terms and why it should start the process.'],
    ],
  ),
  'start-signal': entry(
    '△',
    'Signal Start',
    'The process starts when a broadcast signal is received. Unlike a message, a signal has no single recipient: every process waiting for it starts at once.',
    [
      ['Name', 'An optional label for the start event shown in the diagram, such as “Release announced”.'],
      SIGNAL,
      ['Description', 'What the signal announces and why this process should start when it is sent.'],
    ],
  ),
  end: entry(
    '◉',
    'End Event',
    'Where a path of the process finishes. The AI stops following that path here; once every path has reached an end, the workflow is complete and its results are final.',
    [['Name', 'An optional label naming the outcome reached, such as “Order completed”.']],
  ),
  'intermediate-none': entry(
    '◎',
    'Intermediate Event',
    'Something that happens in the middle of the flow without a particular trigger, often a milestone. The AI notes that the point was reached and carries on with the next step.',
    [
      ['Name', 'An optional label for the event shown in the diagram, such as “Milestone reached”.'],
      ['Description', 'What reaching this point means for the process and what should be true by now.'],
    ],
  ),
  'intermediate-message-catch': entry(
    '✉',
    'Message Catch',
    'The flow pauses here until a particular message arrives, such as an approval or a reply. The AI waits for it and uses its content in the steps that follow.',
    [NAME_OF_EVENT, MESSAGE, ['Description', 'Who is expected to send the message, what it carries and what happens if it never comes.']],
  ),
  'intermediate-message-throw': entry(
    '✉',
    'Message Throw',
    'The flow sends a message to another participant or process here, then carries on. The AI composes and sends the message at this point.',
    [NAME_OF_EVENT, MESSAGE, ['Description', 'Who receives the message and what it must contain.']],
  ),
  'intermediate-timer': entry(
    '◷',
    'Timer',
    'The flow waits here for a set duration or until a given time, then continues. Use it for delays, reminders and deadlines.',
    [NAME_OF_EVENT, TIMER, ['Description', 'Why the flow waits here and what the wait is meant to achieve.']],
  ),
  'intermediate-signal-catch': entry(
    '△',
    'Signal Catch',
    'The flow pauses until a broadcast signal is received, then continues. Every process waiting for the same signal continues at the same moment.',
    [NAME_OF_EVENT, SIGNAL, ['Description', 'What the signal means for this flow and why it has to wait for it.']],
  ),
  'intermediate-signal-throw': entry(
    '△',
    'Signal Throw',
    'The flow broadcasts a signal to every process that listens for it, then carries on. No reply is expected.',
    [NAME_OF_EVENT, SIGNAL, ['Description', 'What the signal announces and which processes are expected to react to it.']],
  ),
  annotation: entry(
    '✎',
    'Text Annotation',
    'A note attached to the diagram for readers. It changes nothing in the flow, but the AI reads it as extra explanation of the elements it is connected to.',
    [['Text', 'The note itself. Keep it short and attach it to the element it explains with an association.']],
  ),
  association: entry(
    '—',
    'Association',
    'A dotted line that links an annotation or other artefact to an element. It carries no order of execution; it only tells the AI which element a note or artefact belongs to.',
  ),
  label: entry(
    '𝐓',
    'Label',
    'The text label of an event, gateway, connection or data element, placed on the canvas apart from its shape. Select the element itself to edit its name and other details.',
  ),
  datastore: entry(
    '⊞',
    'Data Store',
    'A persistent store of data that the process reads from or writes to, such as a database or a shared folder. The AI treats it as a place where data outlives the run.',
    [['Name', 'The name of the store, such as “Customer records”.']],
  ),
  dataoutput: entry(
    '→',
    'Data Output Association',
    'A dotted arrow from a step to a data store or data object, showing that the step writes its results there. The AI stores the step’s output in the connected target.',
  ),
  groupcategory: entry(
    '▣',
    'Group',
    'A visual frame around related elements, used to categorise parts of the diagram. It has no effect on the flow; the AI reads its name as a heading for the elements inside it.',
    [
      ['Name', 'The heading of the group, such as “Preparation phase”, shown on its frame.'],
      ['Description', 'What the grouped elements have in common and why they belong together.'],
    ],
  ),
  'exclusive-gateway': entry(
    '✕',
    'Decision',
    'An exclusive gateway: exactly one outgoing path is taken, chosen by conditions. The AI evaluates the question and follows the connection whose name matches the answer.',
    [
      ['Name', 'The question being decided, such as “Approved?”, shown beside the gateway.'],
      ['Description', 'How to make the decision: the criteria for each outgoing path and what to do when none applies.'],
    ],
  ),
  'parallel-gateway': entry(
    '+',
    'Parallel',
    'A parallel gateway: all outgoing paths are taken at the same time, and a second parallel gateway waits until every one of them has arrived. The AI may carry out the branches side by side.',
    [
      ['Name', 'An optional label for the split or join, such as “Split work”.'],
      ['Description', 'Why the branches run in parallel and what must be complete before the flow joins again.'],
    ],
  ),
  risk: entry(
    '⚠',
    'Risk',
    'A potential threat or uncertainty that could harm the project or its outcome. The AI weighs probability and impact to rank risks and to suggest or check mitigations.',
    [
      ['Name', 'A short name for the risk, such as “Supplier delay”.'],
      ['Probability', 'How likely the risk is to happen, from Low to Critical.'],
      ['Impact', 'How badly it would hurt if it happened, from Low to Critical.'],
      ['Mitigation Strategy', 'What will be done to make the risk less likely or less harmful, and what happens if it occurs anyway.'],
      ['Owner', 'Who watches the risk and acts on it.'],
      ['Notes', 'Anything else to know about the risk: early warning signs, history or related risks.'],
    ],
  ),
  'decision-record': entry(
    '⚖',
    'Decision Record',
    'An architecture decision record: the context, the decision taken and its consequences. The AI reads accepted decisions as settled and keeps its work consistent with them.',
    [
      ['Title', 'A short statement of the decision, such as “Use PostgreSQL for orders”.'],
      ['Status', 'Whether the decision is proposed, accepted, deprecated or superseded. The AI follows accepted decisions only.'],
      ['Context', 'The situation and forces that called for a decision, including the options that were weighed.'],
      ['Decision', 'What was decided, stated plainly.'],
      ['Consequences', 'What follows from the decision, good and bad, including what becomes harder.'],
      ['Notes', 'Links, dates, the people involved or anything else worth recording.'],
    ],
  ),
  kpi: entry(
    '◈',
    'KPI',
    'A key performance indicator: a measurable target used to judge a process or initiative. The AI uses the formula and target to compute the value and say whether it is on track.',
    [
      ['Name', 'What is measured, such as “Customer satisfaction”.'],
      ['Target Value', 'The value that counts as success, as a number.'],
      ['Unit', 'The unit of the value, such as “%” or “orders per day”.'],
      ['Formula / Calculation', 'How the value is computed from raw data, such as “satisfied / total * 100”.'],
      ['Reporting Frequency', 'How often the value is measured and reported, from daily to annually.'],
      ['Owner', 'Who is accountable for the indicator.'],
      ['Description', 'What the indicator measures and why it matters.'],
    ],
  ),
  'api-endpoint': entry(
    '⇄',
    'API Endpoint',
    'One REST or GraphQL endpoint: its method, path, authentication and request and response shapes. The AI uses it to call the endpoint correctly or to implement it.',
    [
      ['Name', 'A short name for what the endpoint does, such as “Get order”.'],
      ['Service', 'The service the endpoint belongs to, by name. You can also draw a connection from a Service element to this endpoint.'],
      ['HTTP Method', 'The HTTP method of the request, such as “GET” or “POST”.'],
      ['Path', 'The path of the endpoint, with parameters in braces, such as “/api/v1/orders/{id}”.'],
      ['Status Code', 'The status code of a successful response, such as “200” or “201”.'],
      ['Auth', 'How callers authenticate: none, a bearer token, an API key, OAuth 2.0 or basic auth.'],
      ['Request Schema', 'The shape of the request body, for example as JSON with field names and types.'],
      ['Response Schema', 'The shape of a successful response body.'],
      ['Description', 'What the endpoint does, its side effects and the errors it can return.'],
    ],
  ),
  prompt: entry(
    '»',
    'Prompt',
    'A reusable prompt template with a system message, a user message and an expected output format. The AI sends these to the chosen model, filling in the template variables first.',
    [
      ['Name', 'A short name for the prompt, such as “Summarise ticket”.'],
      ['System Message', 'The instructions that set the model’s role and rules, such as “You are a helpful assistant that …”.'],
      ['User Message', 'The message sent to the model. Use {{variable}} for values filled in when the prompt runs.'],
      ['Output Format', 'The form the answer should take, such as “Text”, “JSON” or “Markdown”.'],
      ['Model', 'The AI model to run the prompt with. Leave it empty to use the diagram’s default model.'],
      ['Temperature', 'How varied the answers should be: 0 gives the most predictable output, 1 the most creative.'],
      ['Notes', 'Anything else about the prompt: where it is used, known weaknesses or versions tried.'],
    ],
  ),
  objective: entry(
    '◎',
    'Objective',
    'A strategic goal or OKR: a time-bound target the team aims for. The AI relates steps, features and KPIs to objectives to judge whether the work moves them forward.',
    [
      ['Name', 'The goal in a few words, such as “Grow active users”.'],
      ['Status', 'Whether the objective is a draft, active, achieved or missed.'],
      ['Timeframe', 'The period the objective covers, such as a quarter or a year.'],
      ['Key Results', 'The measurable results that show the objective is met, one per line.'],
      ['Owner', 'Who is accountable for the objective.'],
      ['Notes', 'Context, assumptions or links to the strategy behind the objective.'],
    ],
  ),
  stakeholder: entry(
    '◉',
    'Stakeholder',
    'A person, role or organisation with an interest in or influence over the outcome. The AI reads stakeholders to know whom to consult, inform or keep satisfied.',
    [
      ['Name', 'The person, role or group, such as “Finance team”.'],
      ['Interest', 'How much the outcome matters to them, from Low to High.'],
      ['Influence', 'How much they can shape or block the outcome, from Low to High.'],
      ['Engagement Strategy', 'How to keep them involved: what to share with them, how often and through which channel.'],
      ['Notes', 'Anything else about the relationship: concerns, history or contacts.'],
    ],
  ),
  requirement: entry(
    '◆',
    'Requirement',
    'A business or functional requirement with priority, source and acceptance criteria. The AI reads requirements as what the solution must do and checks its work against the criteria.',
    [
      ['Name', 'A short name for the requirement, such as “Export to PDF”.'],
      ['Priority', 'How essential it is, using Must, Should, Could and Won’t Have.'],
      ['Status', 'Where the requirement stands, from draft to verified, or rejected.'],
      ['Source', 'Where the requirement came from, such as a customer interview or a regulation.'],
      ['Acceptance Criteria', 'The conditions that show the requirement is met.'],
      ['Notes', 'Details, open questions or links to related requirements.'],
    ],
  ),
  assumption: entry(
    '?',
    'Assumption',
    'Something the project takes for granted without proof. Writing it down surfaces hidden risk; the AI treats unvalidated assumptions with care and can suggest ways to test them.',
    [
      ['Name', 'The assumption stated as a claim, such as “Users have a stable connection”.'],
      ['Status', 'Whether the assumption is still unvalidated, has been validated, or has been shown false.'],
      ['Basis', 'Why the team believes it: evidence, experience or sources.'],
      ['If Wrong', 'What happens to the plan if the assumption turns out to be false.'],
      ['Owner', 'Who is responsible for checking the assumption.'],
      ['Notes', 'How it could be tested, or anything else worth knowing.'],
    ],
  ),
  feature: entry(
    '★',
    'Feature',
    'A product capability that delivers value to users, above stories and below epics. The AI reads the value statement and criteria to plan, build or review the feature.',
    [
      ['Name', 'The name of the feature, such as “Dark mode”.'],
      ['Status', 'Where the feature is in its life, from idea to shipped, or deprecated.'],
      ['Value Statement', 'What value the feature gives users and why it is worth building.'],
      ['Acceptance Criteria', 'The conditions that show the feature is done.'],
      ['Owner', 'Who is responsible for the feature.'],
      ['Notes', 'Design links, dependencies or anything else worth knowing.'],
    ],
  ),
  epic: entry(
    '◈',
    'Epic',
    'A large body of work that groups features or stories under one strategic theme, often spanning several sprints. The AI reads the goal to keep the work inside it pointed the same way.',
    [
      ['Name', 'The name of the epic, such as “Self-service onboarding”.'],
      ['Status', 'Whether the epic is a draft, active, complete or cancelled.'],
      ['Strategic Theme', 'The broader theme the epic serves, such as “Reduce support load”.'],
      ['Goal', 'What the epic should achieve when it is complete.'],
      ['Owner', 'Who is accountable for the epic.'],
      ['Notes', 'Scope boundaries, milestones or anything else worth knowing.'],
    ],
  ),
  journey: entry(
    '→',
    'Journey',
    'A user journey: the steps a persona takes to reach a goal, with pain points and opportunities along the way. The AI uses it to find where the experience can improve.',
    [
      ['Name', 'The name of the journey, such as “First purchase”.'],
      ['Persona', 'The persona who takes the journey, by name. You can also draw a connection from a Persona element to this journey.'],
      ['Goal', 'What the persona wants to achieve by the end of the journey.'],
      ['Steps', 'The steps of the journey in order, one per line.'],
      ['Pain Points', 'Where the persona struggles, gets confused or gives up.'],
      ['Opportunities', 'Where the experience could be made better.'],
      ['Notes', 'Research sources, channels involved or anything else worth knowing.'],
    ],
  ),
  experiment: entry(
    '⚗',
    'Experiment',
    'A product experiment or A/B test: a hypothesis with an audience, a success metric and a result. The AI can help design the test, read its outcome and decide what to do next.',
    [
      ['Name', 'A short name for the experiment, such as “One-page checkout”.'],
      ['Status', 'Whether the experiment is a draft, running, complete or abandoned.'],
      ['Hypothesis', 'What you expect to happen and why, such as “We believe that [change] will result in [outcome] because [rationale]”.'],
      ['Audience', 'Who takes part in the experiment, such as “10% of new visitors”.'],
      ['Success Metric', 'The measure that decides whether the hypothesis holds, such as “checkout conversion rate”.'],
      ['Result', 'What the experiment showed, with the numbers.'],
      ['Notes', 'Set-up details, dates or follow-up decisions.'],
    ],
  ),
  service: entry(
    '⬡',
    'Service',
    'An internal or external service with its base URL, authentication and version. It gives the context for the API endpoints that belong to it and marks a boundary in the system.',
    [
      ['Name', 'The name of the service, such as “Payment Service”.'],
      ['Base URL', 'The address all its endpoints start from, such as “https://api.example.com”.'],
      ['Version', 'The version of the service or its API, such as “v2”.'],
      ['Auth', 'How clients authenticate with the service: none, a bearer token, an API key, OAuth 2.0 or basic auth.'],
      ['Description', 'What the service provides and who owns it.'],
    ],
  ),
  component: entry(
    '▣',
    'Component',
    'A UI or software component: its type, its props or interface and how it is used. The AI reads it to reuse the component correctly or to build one that matches the interface.',
    [
      ['Name', 'The name of the component as used in code, such as “DatePicker”.'],
      ['Type', 'What kind of component it is: a UI component, layout, page, hook, utility, service or library.'],
      ['Props / Interface', 'The inputs the component accepts, written as code, such as a TypeScript interface.'],
      ['Description', 'Where and how the component is used, and what it is responsible for.'],
    ],
  ),
  database: entry(
    '⬢',
    'Database',
    'A database or data store with its engine, host, schema and access patterns. The AI reads it to query the data correctly and to keep models and endpoints consistent with it.',
    [
      ['Name', 'A short name for the database, such as “Orders DB”.'],
      ['Engine', 'The database engine, such as “PostgreSQL”, “MongoDB” or “Redis”. The AI writes queries in its dialect.'],
      ['Host', 'Where the database runs, such as “db.internal:5432”.'],
      ['Schema', 'The schema or namespace the data lives in, such as “public”.'],
      ['Access Pattern', 'How the data is read and written: typical queries, volumes and consistency needs.'],
      ['Notes', 'Backups, retention, owners or anything else worth knowing.'],
    ],
  ),
  event: entry(
    '⚡',
    'Event',
    'A domain event in an event-driven system: who produces it, who consumes it, its payload and its broker. The AI reads it as the asynchronous contract between the services involved.',
    [
      ['Event Name', 'The name of the event in past tense, such as “OrderPlaced”.'],
      ['Producer', 'The service that publishes the event.'],
      ['Consumers', 'The services that listen for the event and what each does with it.'],
      ['Broker', 'The messaging system that carries the event, such as “Kafka” or “RabbitMQ”.'],
      ['Payload Schema', 'The shape of the event’s data, for example as JSON with field names and types.'],
      ['Notes', 'Ordering, retries, versioning or anything else consumers must know.'],
    ],
  ),
};
